#include "quenmoor/viewer/data_page/octave_chart.h"

#include "chart_fixture.h"
#include "quenmoor/analysis/colour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quenmoor {
namespace {

using test::ChartSpectrum;

constexpr double kBinWidth = 0.9765625;

std::vector<ChartText> textsAt(const OctaveChart& chart, int y) {
    std::vector<ChartText> found;
    for (const ChartText& t : chart.drawing.texts)
        if (t.y == y) found.push_back(t);
    return found;
}

// A bin counts in its nearest equal-tempered note at the reference pitch, in the row of that
// note's octave: row 8 holds C4 to B4.
TEST(OctaveChart, PlacesFollowTheNearestNote) {
    struct Case {
        double hz, reference;
        int pitchClass, row;
    };
    const Case cases[] = {
        {440, 440, 9, 8},
        {440 * std::exp2(40 / 1200.0), 440, 9, 8},
        {440 * std::exp2(-40 / 1200.0), 440, 9, 8},
        {440 * std::exp2(60 / 1200.0), 440, 10, 8},
        {415, 415, 9, 8},
        {415 * std::exp2(40 / 1200.0), 415, 9, 8},
        {415 * std::exp2(-40 / 1200.0), 415, 9, 8},
        {415 * std::exp2(60 / 1200.0), 415, 10, 8},
        {440, 415, 10, 8},              // A4 at 440 Hz is A#4 at 415 Hz
        {261.6255653005986, 440, 0, 8}, // middle C opens row 8
        {254, 440, 11, 7},              // nearer B3 than C4
        {1 * kBinWidth, 440, 11, 0},    // B-5, below the lowest row, counts in it
        {16383 * kBinWidth, 440, 11, 13},
        {16383 * kBinWidth, 415, 0, 13}, // C10, above the highest row, counts in it
    };
    for (const Case& c : cases) {
        const ChartPlace place = chartPlace(c.hz, c.reference);
        EXPECT_EQ(place.pitchClass, c.pitchClass) << c.hz << " at " << c.reference;
        EXPECT_EQ(place.octave, c.row) << c.hz << " at " << c.reference;
    }
}

TEST(OctaveChart, CellsHeadersAndFundamental) {
    ChartSpectrum s;
    s.set(451, 2, 0); // A4 (440.4 Hz), phase 90: the fundamental
    s.set(536, 0, 1); // C5 (523.4 Hz), phase 0, half the peak
    s.set(0, 9, 9);   // 0 Hz counts nowhere
    const OctaveChart chart = DrawOctaveChart(s.source(), kBinWidth, {12.5, 0.5});

    EXPECT_EQ(chart.fundamental, "Fundamental: 440.4296875Hz, 90° - Diesis: .5% - Origin: 12.5%");
    EXPECT_EQ(chart.fundamentalClass, 9);
    EXPECT_EQ(chart.fundamentalOctave, 8);

    // The interval header follows the fundamental; the note names stay.
    const auto intervals = textsAt(chart, 15);
    ASSERT_EQ(intervals.size(), 12u);
    EXPECT_EQ(intervals[9].text, "Fund ");
    EXPECT_EQ(intervals[10].text, "m2nd ");
    EXPECT_EQ(intervals[8].text, " 7th ");
    EXPECT_EQ(intervals[0].text, "m3rd ");
    EXPECT_EQ(intervals[9].x, 88 + 56 * 9);
    EXPECT_EQ(intervals[9].anchor, TextAnchor::CentreRoundedDown);
    EXPECT_EQ(textsAt(chart, 5)[3].text, "D#/Eb");

    // Octave labels, right-aligned to x 34: row 8 reads " 0".
    const auto row8 = textsAt(chart, 42 + 32 * 5);
    ASSERT_FALSE(row8.empty());
    EXPECT_EQ(row8.front().text, " 0");
    EXPECT_EQ(row8.front().x, 34);
    EXPECT_EQ(row8.front().anchor, TextAnchor::Right);

    // Two cells print, each its value above its phase; the largest in white-most grey.
    ASSERT_EQ(chart.printedCells.size(), 2u);
    EXPECT_EQ(chart.printedCells[0].value, "1.000000");
    EXPECT_EQ(chart.printedCells[0].phase, "90°");
    EXPECT_EQ(chart.printedCells[1].pitchClass, 0);
    EXPECT_EQ(chart.printedCells[1].octave, 9);
    EXPECT_EQ(chart.printedCells[1].value, "0.500000");
    EXPECT_EQ(chart.printedCells[1].phase, "0°");

    const auto values = textsAt(chart, 36 + 32 * 5);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0],
              (ChartText{87 + 56 * 9, 36 + 32 * 5, "1.000000", rgb(255, 255, 255), TextAnchor::Centre}));
    const auto phases = textsAt(chart, 49 + 32 * 4);
    ASSERT_EQ(phases.size(), 1u);
    // v = 0.5 / 1 × 192 + 63 = 159
    EXPECT_EQ(phases[0], (ChartText{88, 49 + 32 * 4, "0°", HslToRgb(0, 1, 0.125 + 159.0 / 1024),
                                    TextAnchor::CentreRoundedDown}));
    EXPECT_EQ(chart.cells(0, 9, 4), HslToRgb(0, 1, 0.125 + 159.0 / 1024));
    EXPECT_EQ(chart.cells(9, 8, 3), 90);

    // Box around the fundamental's cell; the grid has 15 rows of lines and 13 columns.
    ASSERT_EQ(chart.drawing.rects.size(), 1u);
    EXPECT_EQ(chart.drawing.rects[0],
              (ChartRect{58 + 56 * 9, 32 + 32 * 5, 58 + 56 * 10, 32 + 32 * 6, rgb(255, 255, 255)}));
    ASSERT_EQ(chart.drawing.lines.size(), 28u);
    EXPECT_EQ(chart.drawing.lines[14], (ChartLine{58, 480, 730, 480, rgb(64, 64, 64)}));
    EXPECT_EQ(chart.drawing.lines[27], (ChartLine{730, 32, 730, 481, rgb(64, 64, 64)}));

    EXPECT_EQ(chart.rowTotals[8], "1.000000");
    EXPECT_EQ(chart.rowTotals[9], "0.500000");
    EXPECT_EQ(chart.columnTotals[9], "1.000000");
    EXPECT_EQ(chart.columnTotals[1], "0.000000");
    const auto columnTotals = textsAt(chart, 491);
    ASSERT_EQ(columnTotals.size(), 12u);
    EXPECT_TRUE(columnTotals[0].fading);
    EXPECT_EQ(columnTotals[0].x, 87);
}

TEST(OctaveChart, CellsTooSmallToPrintStillCount) {
    ChartSpectrum s;
    s.set(431, 1, 0);
    s.set(1072, 3e-7, 0); // C6 and C#6 (row 10) and C7 (row 11): each rounds to 0.000000
    s.set(1136, 3e-7, 0);
    s.set(2143, 3e-7, 0);
    const OctaveChart chart = DrawOctaveChart(s.source(), kBinWidth, {});
    ASSERT_EQ(chart.printedCells.size(), 1u);
    EXPECT_EQ(chart.rowTotals[10], "0.000001");
    EXPECT_EQ(chart.rowTotals[11], "0.000000");
    EXPECT_EQ(chart.columnTotals[0], "0.000001");
}

TEST(OctaveChart, HighestOfEqualPeaksIsTheFundamental) {
    ChartSpectrum s;
    s.set(1000, 0, -3);
    s.set(300, 0, 3);
    s.set(5000, 0, -3);
    const OctaveChart chart = DrawOctaveChart(s.source(), kBinWidth, {});
    EXPECT_EQ(chart.fundamental, "Fundamental: 4882.8125Hz, 180° - Diesis: 0% - Origin: 0%");
    EXPECT_EQ(chart.fundamentalOctave, 12);
    EXPECT_EQ(chart.fundamentalClass, chartPlace(5000 * kBinWidth, 440).pitchClass);
}

TEST(OctaveChart, FundamentalLineQuotesTheStripAsLastDrawn) {
    ChartSpectrum s;
    for (int bin = 1; bin <= 40; ++bin) s.set(bin, bin, 0); // bin b: b per cent of the peak
    s.set(1000, 100, 0);
    const ChartSource source = s.source();
    StripState strip;
    const auto fundamental = [&] {
        DrawStrip(strip, s.derived);
        return DrawOctaveChart(source, kBinWidth, stripQuoteOf(strip.table)).fundamental;
    };
    // "zoom": columns 1 and 2 hold bins 19 and 39, the strongest of 20 each.
    EXPECT_EQ(fundamental(), "Fundamental: 976.5625Hz, 90° - Diesis: 39% - Origin: 19%");
    nextZoomStep(strip); // "5x": four bins a column
    EXPECT_EQ(fundamental(), "Fundamental: 976.5625Hz, 90° - Diesis: 7% - Origin: 3%");
    strip.scroll.value = 8;
    EXPECT_EQ(fundamental(), "Fundamental: 976.5625Hz, 90° - Diesis: 15% - Origin: 11%");
}

TEST(OctaveChart, PeakOfZeroPrintsNoCell) {
    ChartSpectrum s;
    s.set(0, 1, 1);
    const OctaveChart chart = DrawOctaveChart(s.source(), kBinWidth, {});
    EXPECT_EQ(chart.fundamental, "");
    EXPECT_TRUE(chart.printedCells.empty());
    EXPECT_TRUE(chart.drawing.rects.empty());
    EXPECT_EQ(chart.drawing.lines.size(), 28u);
    for (const std::string& total : chart.rowTotals) EXPECT_EQ(total, "0.000000");
    EXPECT_EQ(textsAt(chart, 15)[0].text, "Fund ");
}

} // namespace
} // namespace quenmoor
