// The gallery's procedures on the plain viewer state: the large view's geometry for every
// presentation, ResizeOn and kind of pick, the curtain of presentation, and the Chroma tick's
// accidentals and elapsed playing times.

#include "quenmoor/viewer/gallery.h"

#include <gtest/gtest.h>

using namespace quenmoor;

namespace {

class GalleryLogicTest : public ::testing::Test {
  protected:
    GalleryLogicTest() {
        state.gallery.matrixEnabled = true;
        state.loaded.voicingName = "v";
    }

    ProgramState program{RootFolder{"/nowhere"}, {}, {}};
    ViewerState state{program};
    ViewerHooks hooks;
};

TEST_F(GalleryLogicTest, TheLargeViewStandsWherePresentationResizeOnAndThePickSay) {
    struct Case {
        bool presentation, resizeOn, secondary;
        ViewGeometry expected;
    };
    const Case cases[] = {
        {false, true, false, {22, 22, 512}},  {false, false, false, {150, 150, 256}},
        {false, true, true, {150, 150, 256}}, {false, false, true, {150, 150, 256}},
        {true, true, false, {144, 44, 512}},  {true, false, false, {272, 172, 256}},
        {true, true, true, {144, 44, 512}},   {true, false, true, {272, 172, 256}},
    };
    for (const Case& c : cases) {
        ViewerState s{program};
        s.gallery.matrixEnabled = true;
        ResizeClicked(s, c.resizeOn);
        if (c.secondary)
            PickMatrixSmall(s, hooks, 4);
        else
            PickMatrix(s, hooks, 4);
        // Presentation is entered by a click on the view, which places it by ResizeOn alone.
        if (c.presentation) TogglePresentation(s);
        EXPECT_EQ(s.gallery.matrixGeometry, c.expected) << c.presentation << c.resizeOn << c.secondary;
        if (c.presentation) {
            EXPECT_TRUE(s.catalogue.blankerVisible);
            EXPECT_EQ(s.catalogue.blankerHeight, 600);
        }
    }

    // Out of presentation again: the curtain at 557 and hidden, the view placed by ResizeOn.
    TogglePresentation(state);
    TogglePresentation(state);
    EXPECT_FALSE(state.gallery.presentation || state.catalogue.blankerVisible);
    EXPECT_EQ(state.catalogue.blankerHeight, 557);

    // Before the first load the view is disabled and a click toggles nothing.
    ViewerState fresh{program};
    fresh.gallery.matrixEnabled = false;
    TogglePresentation(fresh);
    EXPECT_FALSE(fresh.gallery.presentation);
}

TEST_F(GalleryLogicTest, PicksSetTheCaptionsAndTheControlsThePartsSay) {
    state.gallery.matrixTitles[7] = "Real Magnitude Matrix";
    state.gallery.depthEnabled = state.gallery.resizeBoxEnabled = state.gallery.dynamicsBoxEnabled = false;
    state.channels.panelShown = 3;

    PickMatrixSmall(state, hooks, 7);
    EXPECT_EQ(state.gallery.selectee, "Real Magnitude Matrix");
    EXPECT_EQ(state.gallery.orientation, "Orientation: (y/x)");
    EXPECT_TRUE(state.gallery.depthEnabled);
    EXPECT_FALSE(state.gallery.resizeBoxEnabled || state.gallery.dynamicsBoxEnabled);
    EXPECT_EQ(state.channels.panelShown, 3) << "the secondary pick leaves the channel panels alone";

    DepthChanged(state, hooks, 35);
    EXPECT_EQ(state.gallery.contrast, "Depth: 0.35");
    EXPECT_EQ(state.gallery.currentMatrix, 7);
    EXPECT_TRUE(state.gallery.resizeBoxEnabled && state.gallery.dynamicsBoxEnabled);
    EXPECT_EQ(state.channels.panelShown, 0);
    PickMatrix(state, hooks, 2);
    EXPECT_EQ(state.gallery.orientation, "Orientation: (x/y)");
    DepthChanged(state, hooks, 100);
    EXPECT_EQ(state.gallery.contrast, "Depth: 1.00");
}

TEST_F(GalleryLogicTest, TheChromaTickAlternatesAccidentalsAndShowsElapsedTimes) {
    state.dataPage.showFlats = true;
    ChromaTick(state, hooks, 100);
    EXPECT_TRUE(state.dataPage.page.views.octaveMapFlats);
    EXPECT_FALSE(state.dataPage.showFlats);
    ChromaTick(state, hooks, 101);
    EXPECT_FALSE(state.dataPage.page.views.octaveMapFlats);
    EXPECT_TRUE(state.dataPage.showFlats);

    // Both counts cut toward zero; a start later than now went past midnight; no 16-bit limit.
    struct Case {
        double start, now;
        const char* caption;
    };
    const Case cases[] = {
        {1000, 1061.9, "Elapsed Time: 1m1s"},    {1000, 1125.4, "Elapsed Time: 2m5s"},
        {86390, 5.5, "Elapsed Time: 0m15s"},     {86000, 3600, "Elapsed Time: 66m40s"},
        {100, 40100.5, "Elapsed Time: 666m40s"},
    };
    for (const Case& c : cases) {
        RenderingChannels& channels = state.channels.rendering;
        channels[2].playCaption = kSilenceCaption; // playing
        channels[2].playStart = c.start;
        channels[3].computeCaption = kComputeCaption; // silent
        ChromaTick(state, hooks, c.now);
        EXPECT_EQ(channels[2].computeCaption, c.caption) << c.start << " " << c.now;
        EXPECT_EQ(channels[3].computeCaption, kComputeCaption);
    }
}

} // namespace
