/*
 * These tests drive SpectraTypeClick, which shows one of three views from a ChartSource built by
 * the chart fixture. It reports through SpectraViewState's visibility flags, fundamental caption
 * and blank scale height, and calls the yield hook as it goes. OctaveMapNamesTick alternates the
 * octave map's note names between flats and sharps.
 */
#include "quenmoor/viewer/data_page/spectra_views.h"

#include "chart_fixture.h"

#include <gtest/gtest.h>

namespace quenmoor {
namespace {

// One state goes through all three clicks, so each click must clear the flags the one before it
// set. yields counts hook calls: one for Chart and for Linear, four for Polar.
TEST(SpectraViews, EachButtonShowsItsViewAndYieldsWhereThePageDoes) {
    test::ChartSpectrum s;
    s.set(431, 2, 0);
    const ChartSource source = s.source();
    SpectraViewState state;
    int yields = 0;
    const auto yield = [&] { ++yields; };

    SpectraTypeClick(state, SpectraView::Chart, source, 0.9765625, {3, 4}, yield);
    EXPECT_EQ(yields, 1);
    EXPECT_TRUE(state.octaveChartVisible);
    EXPECT_FALSE(state.octaveMapVisible || state.phaseMapVisible || state.phaseLinearVisible);
    EXPECT_TRUE(state.fundamentalVisible);
    // Bin 431 times 0.9765625 gives 420.8984375 Hz. set(431, 2, 0) puts the whole value on the
    // axis phaseDegrees reads as 90°, and both values of the pair appear as per cents.
    EXPECT_EQ(state.fundamentalCaption, "Fundamental: 420.8984375Hz, 90° - Diesis: 4% - Origin: 3%");
    EXPECT_EQ(state.blankScaleHeight, 18);

    yields = 0;
    SpectraTypeClick(state, SpectraView::Polar, source, 0.9765625, {}, yield);
    EXPECT_EQ(yields, 4);
    EXPECT_TRUE(state.octaveMapVisible && state.phaseMapVisible && state.phaseLinearVisible);
    EXPECT_FALSE(state.octaveChartVisible || state.fundamentalVisible);
    EXPECT_EQ(state.fundamentalCaption, "");
    EXPECT_EQ(state.blankScaleHeight, 1);
    // The only bin lies at 90°, which is quadrant 1, so that quadrant holds the whole share.
    EXPECT_EQ(state.polar.quadCaptions[1], "100.000%");
    // The chart keeps its drawing while the maps cover the strip.
    EXPECT_EQ(state.chart.printedCells.size(), 1u);

    yields = 0;
    SpectraTypeClick(state, SpectraView::Linear, source, 0.9765625, {}, yield);
    EXPECT_EQ(yields, 1);
    EXPECT_FALSE(state.octaveMapVisible || state.phaseMapVisible || state.phaseLinearVisible ||
                 state.octaveChartVisible || state.fundamentalVisible);
}

// An empty fixture has a peak of zero: the chart still shows, but without a fundamental line.
TEST(SpectraViews, PeakOfZeroShowsNoFundamental) {
    test::ChartSpectrum s;
    SpectraViewState state;
    SpectraTypeClick(state, SpectraView::Chart, s.source(), 0.9765625, {}, [] {});
    EXPECT_TRUE(state.octaveChartVisible);
    EXPECT_FALSE(state.fundamentalVisible);
    EXPECT_EQ(state.fundamentalCaption, "");
}

// Each tick copies showFlats into octaveMapFlats and then inverts showFlats, so the names begin
// with flats and alternate.
TEST(SpectraViews, OctaveMapNamesAlternateFromFlats) {
    SpectraViewState state;
    bool showFlats = true; // as start-up leaves it
    OctaveMapNamesTick(state, showFlats);
    EXPECT_TRUE(state.octaveMapFlats);
    EXPECT_FALSE(showFlats);
    OctaveMapNamesTick(state, showFlats);
    EXPECT_FALSE(state.octaveMapFlats);
    EXPECT_TRUE(showFlats);
}

} // namespace
} // namespace quenmoor
