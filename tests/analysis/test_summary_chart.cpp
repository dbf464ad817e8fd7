/*
 * Tests the summary chart: the template bitmap with its rounded frame and eighty coloured slot
 * outlines, the glyph sheet, the tables BuildChartTables fills, and how drawChartTexts,
 * drawChartBars and DrawSummaryChart paint picture 7. The fixture builds the tables in its
 * constructor, so each TEST_F starts from a chart equal to the template. Slot tests work from a
 * slot's left X and top Y as chartLayout gives them, with bars centred at X + 70, Y + 7 and glyphs
 * starting at X + 56, Y + 3. The shimmer test replays the generator on a copy to predict every
 * tinted pixel and the generator's final state.
 */
#include "quenmoor/analysis/summary_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace quenmoor {
namespace {

// Text ink and the first group's slot colour; it sits one step below white in each channel, so
// exact comparison tells it apart from plain white.
constexpr Colour kPale = rgb(254, 254, 254);

class SummaryChart : public ::testing::Test {
  protected:
    // Building the tables here also copies the template into the chart, which BuildsTheFixedTables
    // checks last.
    SummaryChart() { BuildChartTables(state); }

    ProgramState program;
    ProcessingState state{program};
    // Picture 7 is the bitmap every chart drawing function paints into.
    Bitmap& chart() { return state.picture[7]; }
};

TEST(ChartTemplate, HasTheRoundedFrame) {
    const Bitmap t = makeChartTemplate();
    ASSERT_EQ(t.width(), 789);
    ASSERT_EQ(t.height(), 530);
    const Colour white = rgb(255, 255, 255);

    // The top-left corner, pixel by pixel.
    const std::set<std::pair<int, int>> corner = {{6, 3}, {7, 3}, {8, 3}, {5, 4}, {6, 4},
                                                  {4, 5}, {5, 5}, {4, 6}, {3, 7}, {4, 7}};
    // In the 10 by 10 window, frame pixels are the corner set plus the start of the top edge (y 2,
    // x from 8) and of the left edge (x 3, y from 8).
    for (int y = 0; y <= 9; ++y)
        for (int x = 0; x <= 9; ++x) {
            const bool frame = corner.count({x, y}) || (y == 2 && x >= 8) || (x == 3 && y >= 8);
            EXPECT_EQ(t.pixel(x, y), frame ? white : 0) << x << "," << y;
            // The other corners mirror it about x = 393 and y = 241.5.
            EXPECT_EQ(t.pixel(786 - x, y), t.pixel(x, y)) << x << "," << y;
            EXPECT_EQ(t.pixel(x, 483 - y), t.pixel(x, y)) << x << "," << y;
            EXPECT_EQ(t.pixel(786 - x, 483 - y), t.pixel(x, y)) << x << "," << y;
        }
    // The straight edges end where the mirrored corners begin: 786 − 8 = 778 on top and bottom,
    // 483 − 8 = 475 on the sides.
    for (int x = 8; x <= 778; ++x) {
        EXPECT_EQ(t.pixel(x, 2), white);
        EXPECT_EQ(t.pixel(x, 481), white);
    }
    for (int y = 8; y <= 475; ++y) {
        EXPECT_EQ(t.pixel(3, y), white);
        EXPECT_EQ(t.pixel(783, y), white);
    }
    // Each probe is one pixel beyond an edge: above the top edge, past its end, below the left
    // edge's last corner pixel (3, 476), and right of the right edge.
    EXPECT_EQ(t.pixel(8, 1), 0u);
    EXPECT_EQ(t.pixel(779, 2), 0u);
    EXPECT_EQ(t.pixel(3, 477), 0u);
    EXPECT_EQ(t.pixel(784, 200), 0u);
    EXPECT_EQ(t.pixel(400, 500), 0u); // below the frame the template is black
}

TEST(ChartTemplate, DrawsEightySlotOutlines) {
    const Bitmap t = makeChartTemplate();
    // The slot of column 17, line 4: X = 477, Y = 197, green; its outline row by row (dy, x from, x to).
    const int X = 477, Y = 197;
    // Each span is a row offset dy from Y with an x range relative to X; the outline is symmetric
    // about dy 7, with long top and bottom runs and tips at x − 3 and x + 142.
    const int spans[][3] = {{2, 1, 138},    {12, 1, 138},  {3, -1, 1},    {3, 138, 140}, {11, -1, 1},
                            {11, 138, 140}, {4, -2, -1},   {4, 140, 141}, {10, -2, -1},  {10, 140, 141},
                            {5, -2, -2},    {5, 141, 141}, {9, -2, -2},   {9, 141, 141}, {6, -3, -2},
                            {6, 141, 142},  {8, -3, -2},   {8, 141, 142}, {7, -3, -3},   {7, 142, 142}};
    std::set<std::pair<int, int>> outline;
    for (const auto& s : spans)
        for (int x = s[1]; x <= s[2]; ++x) outline.insert({X + x, Y + s[0]});
    // Every pixel of the window outside the outline is black, so the template draws slots
    // unfilled.
    for (int y = Y; y <= Y + 14; ++y)
        for (int x = X - 6; x <= X + 146; ++x)
            EXPECT_EQ(t.pixel(x, y), outline.count({x, y}) ? rgb(0, 255, 0) : 0) << x << "," << y;

    // Eighty slots: count their top-left end pixels (X − 3, Y + 7) in the five colours.
    int slots = 0;
    // The probe (X − 3, Y + 7) is the outline's left tip; only odd columns on lines other than 3
    // have slots, 20 × 4 = 80.
    for (int c = 1; c <= 40; ++c)
        for (int l = 1; l <= 5; ++l) {
            const Colour p = t.pixel(chartColumnLeft(l) - 3, chartRowTop(c) + 7);
            if (p != 0) {
                ++slots;
                EXPECT_TRUE(c % 2 == 1 && l != 3) << c << "," << l;
            }
        }
    EXPECT_EQ(slots, 80);
    EXPECT_EQ(t.pixel(13 - 3, 9 + 7), kPale);
    // Column 39's top is 11 above column 40's 462, the step inside a group of eight columns.
    EXPECT_EQ(t.pixel(634 - 3, 462 - 11 + 7), rgb(255, 255, 255)); // column 39
    EXPECT_EQ(t.pixel(170 - 3, 103 + 7), rgb(0, 0, 255));          // column 9
    EXPECT_EQ(t.pixel(477 - 3, 291 + 7), rgb(255, 0, 0));          // column 25
}

TEST(GlyphSheet, HoldsThePictograms) {
    const Bitmap sheet = makeGlyphSheet();
    ASSERT_EQ(sheet.width(), 42);
    ASSERT_EQ(sheet.height(), 27);
    const char* row13 = ".XXXX...XXXXX..X.X.X..X...X...X.X...X...X.";
    for (int x = 0; x < 42; ++x) EXPECT_EQ(sheet.pixel(x, 13), row13[x] == 'X' ? rgb(255, 255, 255) : 0) << x;
    int white = 0;
    // Any pixel that is neither white nor black adds 1000, so 228 passes only for a pure black and
    // white sheet with exactly 228 white pixels.
    for (Colour p : sheet.pixels()) white += p == rgb(255, 255, 255) ? 1 : p == 0 ? 0 : 1000;
    EXPECT_EQ(white, 228);
}

TEST_F(SummaryChart, BuildsTheFixedTables) {
    EXPECT_EQ(state.chartTexts(1, 1, 2), "1At");
    EXPECT_EQ(state.chartTexts(14, 5, 2), "5Ss");
    EXPECT_EQ(state.chartTexts(40, 2, 2), "2Pe");
    EXPECT_EQ(state.chartTexts(20, 4, 2), "4Mc");
    EXPECT_EQ(state.chartTexts(7, 3, 2), "   ");
    EXPECT_EQ(state.chartTexts(0, 1, 2), "");

    // Row tops step by 11 inside each group of eight columns and by 17 between groups, e.g. 86 for
    // column 8 and 103 for column 9.
    const int tops[][2] = {{1, 9},    {2, 20},   {8, 86},   {9, 103},  {16, 180}, {17, 197},
                           {24, 274}, {25, 291}, {32, 368}, {33, 385}, {40, 462}};
    for (const auto& [c, y] : tops)
        for (int l = 1; l <= 5; ++l) EXPECT_EQ(state.chartLayout(c, l, 1), y) << c;
    // Index 0 is a placeholder; the five lefts are the same for every column.
    const int lefts[] = {0, 13, 170, 324, 477, 634};
    for (int l = 1; l <= 5; ++l) EXPECT_EQ(state.chartLayout(23, l, 2), lefts[l]);
    // Band 3 of the layout holds a colour, one per group of eight columns, stored as a signed
    // 32-bit value.
    EXPECT_EQ(state.chartLayout(8, 2, 3), static_cast<std::int32_t>(rgb(254, 254, 254)));
    EXPECT_EQ(state.chartLayout(9, 2, 3), static_cast<std::int32_t>(rgb(0, 0, 255)));
    EXPECT_EQ(state.chartLayout(24, 2, 3), static_cast<std::int32_t>(rgb(0, 224, 0)));
    EXPECT_EQ(state.chartLayout(25, 2, 3), static_cast<std::int32_t>(rgb(240, 0, 0)));
    EXPECT_EQ(state.chartLayout(40, 2, 3), static_cast<std::int32_t>(rgb(224, 224, 224)));
    // Index 0 of a column or line reads as 0.
    EXPECT_EQ(state.chartLayout(0, 1, 1), 0);
    EXPECT_EQ(state.chartLayout(5, 0, 1), 0);

    // Entry 12 pairs "A" with "18" and "28", matching the sheet position (28, 18) that the next
    // test copies "A" from.
    const std::array<std::string, 3> entry12 = {"A", "18", "28"}, entry6 = {"P", "9", "14"};
    EXPECT_EQ(state.glyphTable[12], entry12);
    EXPECT_EQ(state.glyphTable[6], entry6);
    EXPECT_EQ(state.chartTemplate, makeChartTemplate());
    EXPECT_EQ(state.glyphSheet, makeGlyphSheet());
    EXPECT_EQ(chart(), state.chartTemplate);
}

TEST_F(SummaryChart, TurnsLabelsIntoPictograms) {
    // Only texts are drawn, so every pixel outside the glyphs keeps the template's black.
    drawChartTexts(state);
    // Column 2, line 1 (X 13, Y 20): "1" from the sheet at (0, 0) to x 69..82, "A" from (28, 18) to
    // 83..89, "t" from (35, 0) to 90..96, rows 23..31; everything else around it stays black.
    const Bitmap& sheet = state.glyphSheet;
    // Glyphs start at X + 56 = 69 and Y + 3 = 23, each copied from its sheet position; "1" is 14
    // pixels wide, "A" and "t" 7 each.
    for (int y = 22; y <= 32; ++y)
        for (int x = 60; x <= 110; ++x) {
            Colour expected = 0;
            if (y >= 23 && y <= 31) {
                // Any non-black sheet pixel becomes ink in the row's colour, here the pale white.
                if (x >= 69 && x <= 82) expected = sheet.pixel(x - 69, y - 23) ? kPale : 0;
                if (x >= 83 && x <= 89) expected = sheet.pixel(28 + x - 83, 18 + y - 23) ? kPale : 0;
                if (x >= 90 && x <= 96) expected = sheet.pixel(35 + x - 90, y - 23) ? kPale : 0;
            }
            EXPECT_EQ(chart().pixel(x, y), expected) << x << "," << y;
        }
    // A blue row keeps only the blue of the sheet: column 10, line 5 "5Ss" at X 634, Y 114.
    EXPECT_EQ(chart().pixel(634 + 56 + 1, 114 + 3 + 1), 0u); // sheet (15, 19) is black
    // Column 10 belongs to the group of column 9, whose layout colour is blue, so its ink is blue.
    EXPECT_EQ(chart().pixel(634 + 56 + 2, 114 + 3 + 1), rgb(0, 0, 255));
}

TEST_F(SummaryChart, PrintsTextsAndArrowheads) {
    // Band 1 is the left text, band 2 the centred label and band 3 the right text.
    state.chartTexts(2, 3, 1) = "3.457M";
    state.chartTexts(2, 3, 2) = "I-R-C";
    state.chartTexts(2, 3, 3) = ".500M";
    state.chartTexts(1, 3, 1) = "45.3%I";
    drawChartTexts(state);
    // Line 3 of column 2 (X 324, Y 20): left text from x 324, right text ending before 464, label
    // centred with e = 324 + 70 - 15 = 379, arrowheads at e + 9 and e + 21.
    const auto inkIn = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += chart().pixel(x, y) == kPale;
        return n;
    };
    // Left text ink starts at x 324 and never before; right text ends at 463 and never after.
    EXPECT_GT(inkIn(324, 329, 23, 30), 0);
    EXPECT_EQ(inkIn(318, 323, 21, 32), 0);
    EXPECT_GT(inkIn(458, 463, 23, 30), 0);
    EXPECT_EQ(inkIn(464, 470, 21, 32), 0);
    // Each arrowhead is a small point: a at rows 24 and 28, a + 1 at rows 25 and 27; 388 = 379 + 9
    // and 400 = 379 + 21.
    for (int a : {388, 400}) {
        EXPECT_EQ(chart().pixel(a, 24), kPale);
        EXPECT_EQ(chart().pixel(a + 1, 25), kPale);
        EXPECT_EQ(chart().pixel(a + 1, 27), kPale);
        EXPECT_EQ(chart().pixel(a, 28), kPale);
    }
    EXPECT_GT(inkIn(13, 18, 12, 19), 0); // column 1's line 3 text at Y + 3 = 12
}

// Pixels of row y from x0 to x1 that are exactly colour c.
int runOf(const Bitmap& b, int y, int x0, int x1, Colour c) {
    // Inclusive at both ends.
    int n = 0;
    for (int x = x0; x <= x1; ++x) n += b.pixel(x, y) == c;
    return n;
}

TEST_F(SummaryChart, DrawsOneSidedBarsToTheirEnds) {
    // +1 in band 3 of column 9, line 1 (X 13, Y 103, blue): cx = 83, cy = 110.
    state.chartValues(9, 1, 3) = 1;
    // -1 in band 1 of column 11, line 2 (X 170, Y 125): cx = 240, cy = 132.
    state.chartValues(11, 2, 1) = -1;
    drawChartBars(state);
    const Colour k = rgb(0, 0, 255), darker = rgb(0, 0, 127), lighter = rgb(191, 191, 255);
    const Bitmap& b = chart();

    int cx = 83, cy = 110;
    // A positive bar starts at cx; its outline rows reach cx + 67, + 68 and + 69 going inward,
    // giving a rounded tip.
    for (int dy : {-3, 3}) EXPECT_EQ(runOf(b, cy + dy, cx - 5, cx + 69, k), 68) << dy; // cx .. cx + 67
    for (int dy : {-2, 2}) EXPECT_EQ(runOf(b, cy + dy, cx - 5, cx + 70, k), 69) << dy; // .. cx + 68
    for (int dy : {-1, 1}) EXPECT_EQ(runOf(b, cy + dy, cx - 5, cx + 70, k), 70) << dy; // .. cx + 69
    EXPECT_EQ(b.pixel(cx + 67, cy - 3), k);
    EXPECT_EQ(b.pixel(cx + 69, cy - 1), k);
    // The inside row is filled lighter from cx up to one short of the tip, which is drawn in the
    // slot colour.
    EXPECT_EQ(runOf(b, cy, cx, cx + 66, lighter), 67);
    EXPECT_EQ(b.pixel(cx + 67, cy), k);
    EXPECT_EQ(b.pixel(cx + 70, cy), 0u);
    EXPECT_EQ(b.pixel(cx - 1, cy), 0u);
    // Nothing above row cy − 3: a bar is seven rows high.
    EXPECT_EQ(b.pixel(cx, cy - 4), 0u);

    cx = 240, cy = 132;
    for (int dy : {-3, 3}) {
        // A negative bar mirrors the positive one leftwards from cx − 1, filled darker, with a
        // one-pixel zero mark left at cx.
        EXPECT_EQ(runOf(b, cy + dy, cx - 69, cx + 5, k), 68) << dy; // cx - 1 .. cx - 68
        EXPECT_EQ(b.pixel(cx - 68, cy + dy), k);
    }
    for (int dy : {-2, 2}) EXPECT_EQ(b.pixel(cx - 69, cy + dy), k);
    for (int dy : {-1, 1}) {
        EXPECT_EQ(b.pixel(cx - 70, cy + dy), k);
        EXPECT_EQ(b.pixel(cx - 71, cy + dy), 0u);
    }
    EXPECT_EQ(runOf(b, cy, cx - 67, cx - 1, darker), 67);
    EXPECT_EQ(b.pixel(cx - 68, cy), k);
    EXPECT_EQ(b.pixel(cx, cy), k); // the zero mark
    EXPECT_EQ(b.pixel(cx, cy - 3), 0u);
}

TEST_F(SummaryChart, DrawsTwoSidedBars) {
    // Line 4 of column 13 (X 477, Y 147, blue) with both values 0: a blob 8 px wide, 7 px high.
    // Line 2 of column 15 (X 170, Y 169): one bar from -0.25 to +0.75, darker axis left of zero.
    // Line 4 of column 15 (X 477, Y 169): one shade, darker as its main column's S_R > S_C.
    state.chartValues(15, 2, 1) = -0.25;
    state.chartValues(15, 2, 3) = 0.75;
    state.chartValues(15, 4, 1) = 0.5;
    state.chartValues(15, 4, 3) = -0.2;
    state.chartValues(16, 1, 3) = 5;
    state.chartValues(16, 5, 3) = 3;
    drawChartBars(state);
    const Colour k = rgb(0, 0, 255), darker = rgb(0, 0, 127), lighter = rgb(191, 191, 255);
    const Bitmap& b = chart();

    int cx = 547, cy = 154;
    // Two zero values give a blob from cx − 4 to cx + 3, slot colour at both ends and lighter
    // inside.
    EXPECT_EQ(runOf(b, cy, cx - 10, cx + 10, k) + runOf(b, cy, cx - 10, cx + 10, lighter), 8);
    EXPECT_EQ(b.pixel(cx - 4, cy), k);
    EXPECT_EQ(b.pixel(cx + 3, cy), k);
    EXPECT_EQ(b.pixel(cx - 1, cy), lighter);
    EXPECT_EQ(b.pixel(cx, cy), lighter);
    for (int y = cy - 3; y <= cy + 3; ++y) EXPECT_NE(b.pixel(cx, y), 0u) << y;
    EXPECT_EQ(b.pixel(cx, cy - 4), 0u);
    EXPECT_EQ(b.pixel(cx, cy + 4), 0u);
    EXPECT_EQ(runOf(b, cy - 3, cx - 10, cx + 10, k), 4);

    cx = 240, cy = 176;                                   // a = -16, b = 49
    // The outline overhangs the bar ends by two pixels on row cy − 3: from a − 2 to b + 1.
    EXPECT_EQ(runOf(b, cy - 3, cx - 30, cx + 60, k), 69); // cx - 18 .. cx + 50
    EXPECT_EQ(b.pixel(cx - 18, cy - 3), k);
    EXPECT_EQ(b.pixel(cx + 50, cy - 3), k);
    EXPECT_EQ(runOf(b, cy, cx - 17, cx - 1, darker), 17);
    EXPECT_EQ(runOf(b, cy, cx, cx + 49, lighter), 50);

    cx = 547; // a = -13, b = 33
    // One shade covers the whole inside, from a − 1 to b, even across zero.
    EXPECT_EQ(runOf(b, cy, cx - 14, cx + 33, darker), 48);
    EXPECT_EQ(b.pixel(cx + 34, cy), k);
}

TEST_F(SummaryChart, ShimmerTintsOnlyThePaleWhiteOfTheFirstGroup) {
    state.chartValues(1, 1, 3) = 0.6;
    state.chartValues(3, 2, 1) = -0.4;
    state.chartTexts(2, 1, 1) = "+12.3%";
    state.chartTexts(2, 1, 3) = "+1234";
    // Pixels that are nearly, but not exactly, the pale white stay as they are.
    chart().setPixel(400, 50, rgb(255, 255, 255));
    chart().setPixel(401, 50, rgb(254, 254, 253));
    chart().setPixel(8, 50, kPale);  // outside the shimmer area
    chart().setPixel(20, 98, kPale); // likewise

    // An independent state with the same tables, drawn with texts and bars, gives the chart as it
    // is just before the shimmer.
    ProcessingState before(program);
    before.chartValues = state.chartValues;
    before.chartTexts = state.chartTexts;
    before.chartLayout = state.chartLayout;
    before.glyphTable = state.glyphTable;
    before.glyphSheet = state.glyphSheet;
    before.picture[7] = chart();
    drawChartTexts(before);
    drawChartBars(before);

    // A copy of the program's generator predicts each draw the shimmer makes.
    Random expected = program.random;
    int yields = 0;
    // The first hook is called on each yield; exactly one is expected.
    DrawSummaryChart(state, ProcessingHooks{[&] { ++yields; }, {}, {}});
    EXPECT_EQ(yields, 1);

    int tinted = 0;
    for (int x = 0; x < 789; ++x)
        for (int y = 0; y < 530; ++y) {
            const Colour was = before.picture[7].pixel(x, y), is = chart().pixel(x, y);
            // Only exact pale pixels inside x 9..777, y 10..97 are tinted; the near-whites set
            // above and the pale pixels outside stay.
            if (x >= 9 && x <= 777 && y >= 10 && y <= 97 && was == kPale) {
                ++tinted;
                // Draws in scan order, x outer, three per pixel, red first.
                const float r = expected.next(), g = expected.next(), b = expected.next();
                // Maps a draw v to 255 − floor(64v); v = 0.5 gives 223, and any v in [0, 1) stays
                // within 192..255.
                const auto level = [](float v) { return 255 - static_cast<int>(std::floor(v * 64.0f)); };
                ASSERT_EQ(is, rgb(level(r), level(g), level(b))) << x << "," << y;
                for (int v : {redOf(is), greenOf(is), blueOf(is)}) {
                    EXPECT_GE(v, 192);
                    EXPECT_LE(v, 255);
                }
            } else {
                ASSERT_EQ(is, was) << x << "," << y;
            }
        }
    EXPECT_GT(tinted, 1000);
    // The shared generator advances by exactly the predicted draws and no more.
    EXPECT_EQ(program.random.state(), expected.state());
    // shimmerDraws counts the draws ahead of time from the chart before the shimmer, three per
    // pale pixel.
    EXPECT_EQ(shimmerDraws(before.picture[7]), 3u * tinted) << "the draws known before the shimmer";
}

TEST_F(SummaryChart, ClearsBandsOneToThreeOfTheValues) {
    for (int c = 0; c <= 40; ++c)
        for (int l = 0; l <= 5; ++l)
            for (int b = 0; b <= 3; ++b) state.chartValues(c, l, b) = 0.5;
    state.chartTexts(2, 1, 1) = "+50.0%";
    DrawSummaryChart(state, {});
    for (int c = 0; c <= 40; ++c)
        for (int l = 0; l <= 5; ++l)
            for (int b = 0; b <= 3; ++b) {
                // Index 0 columns, lines and band 0 are left as they were.
                const bool cleared = c >= 1 && l >= 1 && b >= 1;
                EXPECT_EQ(state.chartValues(c, l, b), cleared ? 0 : 0.5) << c << "," << l << "," << b;
            }
    EXPECT_EQ(state.chartTexts(2, 1, 1), "+50.0%"); // texts stay
}

TEST_F(SummaryChart, DrawsNothingForValuesThatAreNotNumbers) {
    state.chartValues(9, 1, 3) = std::nan("");
    state.chartValues(9, 2, 1) = -INFINITY;
    drawChartBars(state);
    // Only the zero marks are drawn.
    EXPECT_EQ(runOf(chart(), 110, 13, 153, rgb(0, 0, 255)), 1);
    // Row cy − 3 is empty in both slots, so neither NaN nor −infinity draws an outline.
    EXPECT_EQ(runOf(chart(), 110 - 3, 20, 150, rgb(0, 0, 255)), 0);
    EXPECT_EQ(runOf(chart(), 110 - 3, 177, 307, rgb(0, 0, 255)), 0);
}

} // namespace
} // namespace quenmoor
