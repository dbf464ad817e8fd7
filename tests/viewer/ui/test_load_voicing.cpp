// Loading a voicing: the eighteen steps in order through a recording of the image-view operations
// and the window's hooks, the figures of merit, the reinforcement rebuild and its 8000 Hz exception,
// short and missing files, a second choice during the load, and the window's gallery after a load.

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/qt/image_view.h"
#include "quenmoor/viewer/load_voicing.h"
#include "quenmoor/viewer/ui/gallery_panel.h"
#include "quenmoor/viewer/ui/main_window.h"

#include "test_support.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;
using namespace quenmoor;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Writes every image-view operation and every hook call into one log.
class RecordingViews : public PictureViews {
  public:
    // Keeps a reference to the log and owns no copy. In the fixture, `log` is declared before
    // `views`, so the vector exists before this reference is bound.
    explicit RecordingViews(std::vector<std::string>& log) : log_(log) {}
    // Logs only the view number and the bare file name, so the expected lines do not depend on the
    // temporary root. A picture with no file name logs as "show 12 " with a trailing space.
    void show(int view, const fs::path& picture) override {
        log_.push_back("show " + std::to_string(view) + " " + picture.filename().string());
    }
    // Always answers yes, so the load can go on to show pictures even though the fixture never
    // writes any picture files.
    bool canShow(const fs::path&) const override { return true; }
    void colourTurn(int view, int h, int s, int l) override {
        log_.push_back("turn " + std::to_string(view) + " " + std::to_string(h) + "," + std::to_string(s) +
                       "," + std::to_string(l));
    }
    void rotate(int view, double degrees) override {
        // The angle is truncated to an int before logging, so a 90.0 degree turn logs as "rotate 6
        // 90".
        log_.push_back("rotate " + std::to_string(view) + " " + std::to_string(static_cast<int>(degrees)));
    }
    void mirror(int view) override { log_.push_back("mirror " + std::to_string(view)); }
    void contrast(int view, int depth) override {
        log_.push_back("contrast " + std::to_string(view) + " " + std::to_string(depth));
    }
    void finishThumbnail(int view, int w, int l, int d) override {
        log_.push_back("finish " + std::to_string(view) + " " + std::to_string(w) + "," + std::to_string(l) +
                       "," + std::to_string(d));
    }
    void refresh(int view) override { log_.push_back("refresh " + std::to_string(view)); }

  private:
    std::vector<std::string>& log_;
};

// Each record is 16 bytes: two native doubles, real part then imaginary part. Odd records negate
// the real part, and records whose index is a multiple of three double the imaginary part. Record
// 0 is (0.5, 0.5) and record 1 is (-0.5, 0.25) for the fixture's arguments. The load test expects
// record k at loadedSpectrum[k + 1], with index 0 left at zero.
std::vector<std::uint8_t> vecBytes(std::size_t records, double re, double im) {
    std::vector<std::uint8_t> bytes(records * 16);
    for (std::size_t i = 0; i < records; ++i) {
        const double value[2] = {i % 2 ? -re : re, i % 3 ? im : 2 * im};
        std::memcpy(bytes.data() + 16 * i, value, 16);
    }
    return bytes;
}

// A two-channel 16-bit noise file declaring the rate, with dataBytes of samples.
std::vector<std::uint8_t> noiseBytes(int rate, std::size_t dataBytes) {
    std::vector<std::uint8_t> data(dataBytes);
    // Multiplying by 37 and truncating to a byte gives a repeatable, non-constant sample pattern.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 37);
    return test::waveFile(2, rate, 16, data);
}

class LoadVoicingTest : public ::testing::Test {
  protected:
    // Every hook writes into the single log, so the order of hook calls and view operations can be
    // checked together. Yield records the curtain's height and whether it is shown, which places
    // each yield before or after the curtain drops.
    LoadVoicingTest() {
        state.catalogue.listings = {"Low C", "Phone"};
        hooks.views = &views;
        hooks.yield = [this] {
            log.push_back("yield " + std::to_string(state.catalogue.blankerHeight) +
                          (state.catalogue.blankerVisible ? " shown" : ""));
        };
        hooks.resetChannels = [this] { log.push_back("reset channels"); };
        hooks.resetDensities = [this] { log.push_back("reset densities"); };
        hooks.resetReinforcement = [this] { log.push_back("reset reinforcement"); };
        hooks.hideDataPageViews = [this] { log.push_back("hide data page views"); };
        hooks.message = [this](const std::string& text) { messages.push_back(text); };
        // Low C at 32000 Hz gets a rebuilt reinforcement; Phone at 8000 Hz is the case where the
        // reinforcement is left alone.
        makeVoicing("Low C", 32000);
        makeVoicing("Phone", 8000);
    }

    // Writes the full 32768 spectrum records and 131072 bytes of noise but no pictures. Tests that
    // need short or missing files overwrite or remove these afterwards.
    void makeVoicing(const std::string& name, int rate) {
        fs::create_directories(VoicingFiles::of(root(), name).folder);
        test::writeFile(VoicingFiles::of(root(), name).spectrum(), vecBytes(32768, 0.5, 0.25));
        test::writeFile(VoicingFiles::of(root(), name).noise(), noiseBytes(rate, 131072));
    }

    // Calls LoadVoicing directly, not ChooseListing, so the catalogue's refusal of a second choice
    // plays no part here.
    void load(int index) {
        state.catalogue.listingsChosen = index;
        LoadVoicing(state, hooks);
    }

    const RootFolder& root() const { return temp.root(); }
    fs::path reinforcement() const { return root().ephemeral() / "device_n32k.dv1"; }

    // The declaration order is needed. `program` reads `temp.root()`, `state` holds `program`,
    // `views` binds `log`, and the constructor points `hooks.views` at `views`.
    test::TempRoot temp;
    ProgramState program{temp.root(), {}, {}};
    ViewerState state{program};
    std::vector<std::string> log;
    std::vector<std::string> messages;
    RecordingViews views{log};
    ViewerHooks hooks;
};

TEST_F(LoadVoicingTest, RunsEveryStepInOrderAndLoadingAgainRepeatsThem) {
    // An odd geometry is set before the load so the test can confirm the load leaves it unchanged.
    state.gallery.matrixGeometry = {144, 44, 512};
    load(0);
    const std::vector<std::string> first = log;

    // The load starts with a yield while the 557-high curtain is shown. It then resets the
    // channels and shows a picture with no file name in view 12.
    std::vector<std::string> expected = {"yield 557 shown", "reset channels", "show 12 "};
    const char* letters = "abcdef";
    // Pictures a to f each go to view j and also to view j + 6. Only the second copy is
    // colour-turned by 50,0,0, rotated 90 degrees and mirrored.
    for (int j = 0; j < 6; ++j) {
        const std::string file = std::string("Low C (") + letters[j] + ").png";
        const std::string t = std::to_string(j + 6);
        for (const std::string& line : {"show " + std::to_string(j) + " " + file, "show " + t + " " + file,
                                        "turn " + t + " 50,0,0", "rotate " + t + " 90", "mirror " + t})
            expected.push_back(line);
    }
    expected.push_back("refresh 12");
    // Refresh 12 comes first, then all twelve gallery views are finished with 1,32,16 and
    // refreshed in turn.
    for (int j = 0; j < 12; ++j) {
        expected.push_back("finish " + std::to_string(j) + " 1,32,16");
        expected.push_back("refresh " + std::to_string(j));
    }
    // Picture g goes to view 13 before the resets. The last yield shows the curtain hidden and
    // shrunk to height 5.
    for (const char* line : {"show 13 Low C (g).png", "reset densities", "reset reinforcement",
                             "hide data page views", "yield 5"})
        expected.push_back(line);
    EXPECT_EQ(first, expected);
    EXPECT_THAT(messages, IsEmpty());

    // Alternating signs, every third imaginary part doubled: R = 32768, I = 10923 + 21845 / 2.
    EXPECT_EQ(state.loaded.ratioText, "32768r:21845.5i");
    // The norm is the sum of the two ratio figures: 32768 + 21845.5 = 54613.5.
    EXPECT_EQ(state.loaded.normText, "54613.5");
    EXPECT_EQ(state.loaded.loadedSpectrum[0], (Complex{0, 0}));
    EXPECT_EQ(state.loaded.loadedSpectrum[2], (Complex{-0.5, 0.25}));
    EXPECT_EQ(state.loaded.loadedSpectrum[32768], (Complex{-0.5, 0.25}));
    EXPECT_TRUE(state.loaded.reinforcementAvailable);
    EXPECT_EQ(state.loaded.voicingName, "Low C");
    EXPECT_EQ(state.loaded.portacleLetter, 'q');
    EXPECT_EQ(state.gallery.orientation, "Orientation:");
    EXPECT_FALSE(state.gallery.depthEnabled);
    EXPECT_TRUE(state.gallery.portaclesEnabled && state.gallery.columnShown && state.gallery.matrixVisible);
    EXPECT_TRUE(state.gallery.matrixEnabled && state.dataPage.enabled);
    EXPECT_FALSE(state.dataPage.visible || state.dataPage.mapsVisible || state.catalogue.blankerVisible ||
                 state.catalogue.loading);
    EXPECT_EQ(state.catalogue.blankerHeight, 5);
    // The load keeps the large view where it stands.
    EXPECT_EQ(state.gallery.matrixGeometry, (ViewGeometry{144, 44, 512}));
    ASSERT_TRUE(fs::exists(reinforcement()));
    // The rebuilt reinforcement is expected to be 44 bytes longer than the 131072 bytes of noise
    // data written for the voicing.
    EXPECT_EQ(fs::file_size(reinforcement()), 44u + 131072u);

    // The reinforcement is removed and the loaded state cleared, then the load runs again. The log
    // must match the first run exactly, and the file must be written again.
    fs::remove(reinforcement());
    state.loaded = {};
    log.clear();
    load(0);
    EXPECT_EQ(log, first);
    EXPECT_EQ(state.loaded.ratioText, "32768r:21845.5i");
    EXPECT_TRUE(fs::exists(reinforcement()));
}

// Low C is loaded first so a reinforcement exists. Its bytes are saved so that loading the 8000 Hz
// voicing can be shown to leave it unchanged. The densities are still reset.
TEST_F(LoadVoicingTest, An8000HzVoicingLeavesTheReinforcementAsItWas) {
    load(0);
    const auto before = test::readFile(reinforcement());
    log.clear();
    load(1);
    EXPECT_THAT(log, ::testing::Not(::testing::Contains("reset reinforcement")));
    EXPECT_THAT(log, ::testing::Contains("reset densities"));
    EXPECT_FALSE(state.loaded.reinforcementAvailable);
    EXPECT_EQ(test::readFile(reinforcement()), before);
    EXPECT_EQ(state.loaded.voicingName, "Phone");
}

// Three records and 1000 noise bytes are short of the 32768 records and the noise data the header
// declares. Both shortfalls go into a single message. Records not in the file read as zero, as
// loadedSpectrum[4] shows. The short 32000 Hz noise still yields a reinforcement.
TEST_F(LoadVoicingTest, ShortAndMissingFilesReadAsZeroAndAreNamedInOneNotice) {
    test::writeFile(VoicingFiles::of(root(), "Low C").spectrum(), vecBytes(3, 1, 1));
    test::writeFile(VoicingFiles::of(root(), "Low C").noise(), noiseBytes(32000, 1000));
    load(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0], HasSubstr("Low C.vec\" holds 3 of its 32768 spectrum values"));
    EXPECT_THAT(messages[0], HasSubstr("Low C.wav\" is shorter than its noise data"));
    EXPECT_EQ(state.loaded.loadedSpectrum[4], (Complex{0, 0}));
    EXPECT_EQ(state.loaded.ratioText, "3r:2i");
    EXPECT_TRUE(state.loaded.reinforcementAvailable);
    EXPECT_FALSE(state.catalogue.blankerVisible);

    // Missing files: a silent spectrum, no reinforcement, and neither file is created.
    fs::remove(VoicingFiles::of(root(), "Phone").spectrum());
    // Missing files are only reported, not created. The log still ends in "yield 5", so the load
    // runs to its end.
    fs::remove(VoicingFiles::of(root(), "Phone").noise());
    messages.clear();
    log.clear();
    load(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0], HasSubstr("Phone.vec\" could not be read"));
    EXPECT_THAT(messages[0], HasSubstr("Phone.wav"));
    EXPECT_EQ(state.loaded.ratioText, "0r:0i");
    EXPECT_EQ(state.loaded.normText, "0");
    EXPECT_FALSE(state.loaded.reinforcementAvailable);
    EXPECT_THAT(log, ::testing::Not(::testing::Contains("reset reinforcement")));
    EXPECT_EQ(log.back(), "yield 5");
    EXPECT_FALSE(fs::exists(VoicingFiles::of(root(), "Phone").spectrum()));
    EXPECT_FALSE(fs::exists(VoicingFiles::of(root(), "Phone").noise()));
}

TEST_F(LoadVoicingTest, TheCatalogueRefusesAChoiceWhileALoadIsUnderItsCurtain) {
    int refused = 0;
    // Tries to choose Phone from inside the load's own yields. Only while the loading flag is set
    // is the choice expected to be refused, leaving the chosen index at 0.
    hooks.yield = [&] {
        if (!state.catalogue.loading) return;
        ChooseListing(state, 1, hooks);
        refused += state.catalogue.listingsChosen == 0;
    };
    // One refusal is expected in this load. Afterwards the same choice succeeds because the flag
    // is clear.
    ChooseListing(state, 0, hooks);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(state.loaded.voicingName, "Low C");
    ChooseListing(state, 1, hooks);
    EXPECT_EQ(state.loaded.voicingName, "Phone");
}

TEST_F(LoadVoicingTest, ProcessNewVoicingWaitsUntilTheLoadUnderTheCurtainHasEnded) {
    // A click on "Process New Voicing" while the load lets window events run: a voicing made in
    // the processing window would change the catalogue under the load.
    int opened = 0;
    // If the processing window did open, it would add a voicing to the catalogue and name it as
    // the processed one.
    hooks.openProcessingWindow = [&] {
        ++opened;
        makeVoicing("A new one", 32000);
        program.processedVoicing = "A new one";
    };
    hooks.yield = [&] {
        if (state.catalogue.loading) ProcessNewVoicing(state, hooks);
    };
    ChooseListing(state, 0, hooks);
    // The click made during the load opens nothing, and the catalogue and its choice stay as they
    // were.
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(state.loaded.voicingName, "Low C");
    EXPECT_EQ(state.catalogue.listings, (std::vector<std::string>{"Low C", "Phone"}));
    EXPECT_EQ(state.catalogue.listingsChosen, 0);

    // Once the load has ended the click works as ever and loads the new voicing.
    hooks.yield = {};
    ProcessNewVoicing(state, hooks);
    EXPECT_EQ(opened, 1);
    // The new voicing is listed in sorted order ahead of "Low C" and then loaded.
    EXPECT_EQ(state.catalogue.listings, (std::vector<std::string>{"A new one", "Low C", "Phone"}));
    EXPECT_EQ(state.loaded.voicingName, "A new one");
}

// A no-op splash and an empty device list keep startUp from waiting on a modal splash. Because
// ASSERT here only returns from this helper, callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
// the test.
void startUpWithoutSplashOrDevices(MainWindow& form) {
    form.hooks().showSplash = [] {};
    form.hooks().deviceDescriptions = {};
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.startUp();
}

TEST(LoadVoicingWindow, ChoosingAnEntryFillsTheGallery) {
    test::TempRoot temp;
    ProgramState program{temp.root(), {}, {}};
    const std::string name = "Low C";
    fs::create_directories(VoicingFiles::of(temp.root(), name).folder);
    test::writeFile(VoicingFiles::of(temp.root(), name).spectrum(), vecBytes(32768, 0.5, 0.25));
    test::writeFile(VoicingFiles::of(temp.root(), name).noise(), noiseBytes(32000, 131072));
    for (char letter : std::string("abcdefg")) {
        QImage picture(8, 4, QImage::Format_RGB32);
        // The blue channel steps by 10 from a to g (0 to 60), so each picture differs.
        picture.fill(QColor(200, 40, 10 * (letter - 'a')));
        ASSERT_TRUE(picture.save(
            QString::fromStdString(VoicingFiles::of(temp.root(), name).picture(letter).string())));
    }

    MainWindow form(program);
    ASSERT_NO_FATAL_FAILURE(startUpWithoutSplashOrDevices(form));
    form.findChild<QComboBox*>("Listings")->setCurrentIndex(0);

    GalleryPanel& gallery = form.gallery();
    EXPECT_EQ(gallery.view(0)->picture().size(), QSize(8, 4));
    // View 6 holds picture a after its 90 degree turn, so 8x4 becomes 4x8. The colour turn changes
    // its pixel from view 0's.
    EXPECT_EQ(gallery.view(6)->picture().size(), QSize(4, 8)); // transposed
    EXPECT_NE(gallery.view(6)->picture().pixel(0, 0), gallery.view(0)->picture().pixel(0, 0));
    // After a load, the matrix view is on screen but empty, while the data page view holds a
    // picture but is hidden.
    EXPECT_FALSE(gallery.view(kMatrixView)->hasPicture());
    EXPECT_TRUE(gallery.view(kMatrixView)->isVisible());
    EXPECT_TRUE(gallery.view(kDataPageView)->hasPicture());
    EXPECT_FALSE(gallery.view(kDataPageView)->isVisible());
    EXPECT_EQ(form.findChild<QLabel*>("nRatio")->text(), "32768r:21845.5i");
    EXPECT_EQ(form.findChild<QLabel*>("nNorm")->text(), "54613.5");
    EXPECT_TRUE(form.findChild<QLabel*>("Label3")->isVisible());
    EXPECT_EQ(form.findChild<QLabel*>("Orientation")->text(), "Orientation:");
    EXPECT_FALSE(form.findChild<QWidget*>("Blanker")->isVisible());
    EXPECT_EQ(form.findChild<QWidget*>("Selector(11)")->geometry(), QRect(712, 240, 64, 64));
}

} // namespace

namespace {

// Checks in the window that an 8000 Hz voicing keeps a set reinforcement box but still resets the
// densities. Loading a 32000 Hz voicing again clears the box.
TEST(LoadVoicingWindow, An8000HzVoicingLeavesTheReinforcementBoxesAsTheyWere) {
    test::TempRoot temp;
    ProgramState program{temp.root(), {}, {}};
    for (const auto& [name, rate] : {std::pair<std::string, int>{"A voice", 32000}, {"B phone", 8000}}) {
        fs::create_directories(VoicingFiles::of(temp.root(), name).folder);
        test::writeFile(VoicingFiles::of(temp.root(), name).spectrum(), vecBytes(32768, 0.5, 0.25));
        test::writeFile(VoicingFiles::of(temp.root(), name).noise(), noiseBytes(rate, 131072));
    }
    MainWindow form(program);
    ASSERT_NO_FATAL_FAILURE(startUpWithoutSplashOrDevices(form));
    auto* listings = form.findChild<QComboBox*>("Listings");
    RenderingChannels& rendering = form.state().channels.rendering;

    listings->setCurrentIndex(0);
    ASSERT_TRUE(rendering[1].reinforcementEnabled);
    // The box is only set once the first load has enabled it, and a density is moved away from 0
    // so its reset can be seen.
    SetReinforcement(rendering[1], true);
    SetDensity(rendering[3], DensityPart::Real, 40);
    listings->setCurrentIndex(1);
    EXPECT_TRUE(rendering[1].reinforcement) << "an 8000 Hz voicing leaves a set box set";
    EXPECT_FALSE(form.state().loaded.reinforcementAvailable);
    EXPECT_EQ(rendering[3].real.value, 0);

    listings->setCurrentIndex(0);
    EXPECT_FALSE(rendering[1].reinforcement);
    EXPECT_TRUE(form.state().loaded.reinforcementAvailable);
}

} // namespace
