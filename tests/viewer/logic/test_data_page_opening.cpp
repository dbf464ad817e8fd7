// The data page's opening and closing on the viewer state, the background click and the double
// click that writes harmonics.txt into the source folder.

#include "quenmoor/viewer/data_page/harmonic_series.h"
#include "quenmoor/viewer/data_page_opening.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quenmoor {
namespace {

// Every test starts from a loaded spectrum with its peak at bin 2000, over a temporary root folder
// that serves as the source folder.
class DataPageOpeningTest : public ::testing::Test {
  protected:
    DataPageOpeningTest() {
        // Bin 2000 at the peak; bin 24 a tenth of it.
        state.loaded.loadedSpectrum[2001] = {1, -1};
        // Bin 24, a tenth of the peak, is the strongest bin in the column the double-click test
        // points at.
        state.loaded.loadedSpectrum[25] = {0.1, 0};
        // Each yield logs the curtain height and which of curtain, matrix and maps are showing at
        // that moment, so a test can check the state in the middle of an opening.
        hooks.yield = [this] {
            log.push_back("yield " + std::to_string(state.catalogue.blankerHeight) +
                          (state.catalogue.blankerVisible ? " shown" : "") +
                          (state.gallery.matrixVisible ? " matrix" : "") +
                          (state.dataPage.mapsVisible ? " page" : ""));
        };
    }

    // Closed means back at the large view: the matrix shows, while the curtain and both layers of
    // the data page are hidden.
    bool closed() const {
        return state.gallery.matrixVisible && !state.catalogue.blankerVisible &&
               !state.dataPage.mapsVisible && !state.dataPage.visible;
    }

    // Members are built in declaration order, so temp must come before program, which takes its
    // root.
    test::TempRoot temp;
    ProgramState program{temp.root(), {}, {}};
    ViewerState state{program};
    ViewerHooks hooks;
    std::vector<std::string> log;
};

// Opening yields once, with the curtain at 557 over a hidden matrix. Column 100 covers bins 2000
// to 2019, so it holds the peak and reaches the top.
TEST_F(DataPageOpeningTest, OpensOverTheCurtainAndClosesBackToTheLargeView) {
    state.dataPage.visible = false;
    ShowData(state, hooks);
    EXPECT_EQ(log, std::vector<std::string>{"yield 557 shown"});
    EXPECT_TRUE(state.dataPage.mapsVisible && state.catalogue.blankerVisible && !state.gallery.matrixVisible);
    EXPECT_EQ(state.dataPage.page.drawing.columns[100].magnitudeTop, 0);

    SpectraDataClick(state);
    EXPECT_TRUE(state.dataPage.visible && state.catalogue.blankerVisible && !state.dataPage.mapsVisible);
    EXPECT_FALSE(state.gallery.matrixVisible);
    DataPageClick(state);
    EXPECT_TRUE(closed());

    ShowData(state, hooks);
    SpectraDataClick(state);
    // ShowData from the page swaps back to the maps and leaves the curtain up.
    ShowData(state, hooks); // from the picture straight back to the page
    EXPECT_TRUE(state.dataPage.mapsVisible && !state.dataPage.visible);
    SpectraExitClick(state);
    EXPECT_TRUE(closed());
}

// The background click derives the spectra again from the loaded spectrum, so the changed bin
// becomes the new peak of 3, and the chosen root is dropped.
TEST_F(DataPageOpeningTest, TheBackgroundClickDerivesAgainAndForgetsTheRoot) {
    ShowData(state, hooks);
    PointerMoved(state.dataPage.page.strip, StripSurface::Magnitude, 99);
    ASSERT_EQ(state.dataPage.page.strip.rootBin, 2000);
    state.loaded.loadedSpectrum[2001] = {3, 0};
    DataMapsClick(state);
    EXPECT_EQ(state.dataPage.page.strip.rootBin, 0);
    EXPECT_EQ(state.dataPage.page.spectra.peakMagnitude, 3);
}

// While no root is chosen, the double click returns false and writes no file.
TEST_F(DataPageOpeningTest, ADoubleClickWritesHarmonicsIntoTheSourceFolderOnceARootIsChosen) {
    ShowData(state, hooks);
    const std::filesystem::path file = temp.root().source() / "harmonics.txt";
    EXPECT_EQ(harmonicsFile(temp.root()), file);
    EXPECT_FALSE(SpectraMapDoubleClick(state, hooks));
    EXPECT_FALSE(std::filesystem::exists(file));

    PointerMoved(state.dataPage.page.strip, StripSurface::Real, 0); // column 2: bins 20 to 39
    ASSERT_EQ(state.dataPage.page.strip.rootBin, 24);
    EXPECT_TRUE(SpectraMapDoubleClick(state, hooks));
    const std::vector<std::uint8_t> bytes = test::readFile(file);
    // The file holds exactly the harmonic table that the derived spectra give for root bin 24.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), harmonicsFileBytes(state.dataPage.page.spectra, 24));

    // Without the source folder the table cannot be written: a message names it, nothing opens.
    std::filesystem::remove_all(temp.root().source());
    std::vector<std::string> messages;
    // Once the source folder is gone, the write fails: the double click returns false and reports
    // one message naming the file.
    hooks.message = [&](const std::string& text) { messages.push_back(text); };
    EXPECT_FALSE(SpectraMapDoubleClick(state, hooks));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("harmonics.txt"), std::string::npos) << messages[0];
}

} // namespace
} // namespace quenmoor
