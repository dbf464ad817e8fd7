/*
 * Builds and draws a 789 × 530 summary chart of 40 table columns by five lines into picture 7 of
 * the processing state. BuildChartTables fills the per-cell layout bands (row top, column left,
 * row colour) and the labels, sets up the glyph table and sheet, and copies a freshly drawn
 * frame-and-slot template into the picture. DrawSummaryChart then draws texts, then bars, then
 * shimmers the pale first group, and finally zeroes the chart values. The bars read the layout
 * bands, so the tables must be built before any drawing, and the shimmer only tints pixels that
 * earlier steps left pale white.
 */
#include "quenmoor/analysis/summary_chart.h"

#include "quenmoor/analysis/chart_cells.h"
#include "quenmoor/platform/bitmap_font.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace quenmoor {

namespace {

constexpr int kTemplateWidth = 789, kTemplateHeight = 530;
constexpr Colour kWhite = rgb(255, 255, 255);
constexpr Colour kPaleWhite = rgb(254, 254, 254); // the colour the shimmer tints
constexpr Colour kDarker = 0x7F7F7F, kLighter = 0xBFBFBF;

// The five groups of eight table columns: all, blue, green, red and grey (magnitude) channels.
int groupOf(int column) {
    // Columns are numbered from 1: columns 1–8 give group 0, 9–16 group 1, and so on up to 33–40
    // giving group 4.
    return (column - 1) / 8;
}

// The template's slot colours; chartRowColour uses softer green, red and grey for the bars and
// texts drawn later.
Colour slotColour(int column) {
    constexpr Colour colours[] = {kPaleWhite, rgb(0, 0, 255), rgb(0, 255, 0), rgb(255, 0, 0), kWhite};
    return colours[groupOf(column)];
}

// One-pixel stadium outline, 146 × 11, around the bar of row top y and chart column left x.
void drawSlot(Bitmap& b, int x, int y, Colour c) {
    // Each span is drawn on row y + dy and mirrored on row y + 14 − dy, so the outline is
    // symmetric about y + 7, the bar axis drawChartBars uses; dy = 7 draws the middle row once.
    const auto span = [&](int dy, int x0, int x1) {
        for (int yy : {y + dy, y + 14 - dy})
            for (int xx = x0; xx <= x1; ++xx) b.setPixel(xx, yy, c);
    };
    span(2, x + 1, x + 138);
    span(3, x - 1, x + 1);
    span(3, x + 138, x + 140);
    span(4, x - 2, x - 1);
    span(4, x + 140, x + 141);
    span(5, x - 2, x - 2);
    span(5, x + 141, x + 141);
    span(6, x - 3, x - 2);
    span(6, x + 141, x + 142);
    span(7, x - 3, x - 3);
    span(7, x + 142, x + 142);
}

// A value that is not a finite number (an unguarded division upstream) draws as 0.
double barValue(double value) {
    return std::isfinite(value) ? value : 0.0;
}

// A bar end in pixels from the axis: the value times 66, truncated toward zero; a huge value stops
// far outside the surface.
int barReach(double value) {
    // For example 1.5 gives 99 and −0.02 gives −1; the clamp keeps the int conversion defined for
    // any finite value.
    const double reach = std::trunc(value * 66);
    return static_cast<int>(std::fmax(-100000.0, std::fmin(100000.0, reach)));
}

int decimal(const std::string& text) {
    int value = 0;
    // On text that does not start with digits, value stays 0, so an unparsable glyph position
    // reads as 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

int chartRowTop(int column) {
    // Eleven pixels per column plus a six-pixel gap after each group of eight: column 1 gives 9,
    // column 9 gives 103, column 40 gives 462.
    return 11 * column - 2 + 6 * groupOf(column);
}

int chartColumnLeft(int line) {
    // Indexed by line number 1–5; index 0 only pads the table so lines need no offset.
    constexpr int lefts[] = {0, 13, 170, 324, 477, 634};
    return lefts[line];
}

Colour chartRowColour(int column) {
    constexpr Colour colours[] = {kPaleWhite, rgb(0, 0, 255), rgb(0, 224, 0), rgb(240, 0, 0),
                                  rgb(224, 224, 224)};
    return colours[groupOf(column)];
}

Bitmap makeChartTemplate() {
    // Starts all black; only the frame and the slots are drawn white or in slot colours.
    Bitmap t(kTemplateWidth, kTemplateHeight, 0);

    // The frame: straight edges, and corners mirrored about x = 393 and y = 241.5 from the top-left.
    for (int x = 8; x <= 778; ++x) {
        t.setPixel(x, 2, kWhite);
        t.setPixel(x, 481, kWhite);
    }
    for (int y = 8; y <= 475; ++y) {
        t.setPixel(3, y, kWhite);
        t.setPixel(783, y, kWhite);
    }
    // Only the top-left corner is listed; the other three come from the mirrors 786 − x and 483 −
    // y.
    constexpr std::pair<int, int> corner[] = {{6, 3}, {7, 3}, {8, 3}, {5, 4}, {6, 4},
                                              {4, 5}, {5, 5}, {4, 6}, {3, 7}, {4, 7}};
    for (const auto& [x, y] : corner) {
        t.setPixel(x, y, kWhite);
        t.setPixel(786 - x, y, kWhite);
        t.setPixel(x, 483 - y, kWhite);
        t.setPixel(786 - x, 483 - y, kWhite);
    }

    // Slots for the bars of the odd columns, none in the brightness line.
    for (int c = 1; c <= 39; c += 2)
        for (int l : {kSignedRealLine, kShareLine, kDifferenceLine, kSignedModulusLine})
            drawSlot(t, chartColumnLeft(l), chartRowTop(c), slotColour(c));
    return t;
}

Bitmap makeGlyphSheet() {
    // Each string is one sheet row of 42 characters, where 'X' marks a lit pixel; glyphTable below
    // gives each glyph's top and left within it.
    static const char* const rows[27] = {
        "..........................................", ".XXXX.X...X............XXX...........X.X..",
        ".X..X..X.X.X.....X......X....X.X.X..X.X.X.", ".X..X..X.X.X....XXX....XXX....XXX....XXX..",
        ".XXXX.XXXXXXX....X....X.X.X....X....X.X.X.", ".X.X...X.X.X.....X......X....X.X.X..X.X.X.",
        ".X..X..X.X.X...........X.X....X.X....X.X..", ".X...X..X...X.........X...X....X....X.X.X.",
        "..........................................", "..........................................",
        "..........................................", "......X...X......X....XXXXX....X.....XXX..",
        "..........X.....X.X...X...X....X....X...X.", ".XXXX...XXXXX..X.X.X..X...X...X.X...X...X.",
        "..........X.....X.X...X...X...X.X...X...X.", "......X...X......X....XXXXX..XXXXX...XXX..",
        "..........................................", "..........................................",
        "...............................X..........", "...XX....X......XXX..X...X.....X..........",
        "..X....X...X....X...X.X.X.X...X.X.........", "..X.....X.X....X....X.X.X.X...X.X.........",
        ".XXX..X..X..X..X....XXXXXXX..X...X........", "..X.....X.X....X......X.X....X...X........",
        "..X....X...X....X.....X.X....X...X........", ".X.......X......XXX....X......XXX.........",
        "..........................................",
    };
    Bitmap sheet(42, 27, 0);
    for (int y = 0; y < 27; ++y)
        for (int x = 0; x < 42; ++x)
            if (rows[y][x] == 'X') sheet.setPixel(x, y, kWhite);
    return sheet;
}

void BuildChartTables(ProcessingState& state) {
    // Clears every band, so bands not set below stay 0.
    state.chartLayout.fill(0);
    for (int c = 1; c <= 40; ++c)
        for (int l = 1; l <= 5; ++l) {
            state.chartLayout(c, l, kRowTopBand) = chartRowTop(c);
            state.chartLayout(c, l, kColumnLeftBand) = chartColumnLeft(l);
            // Stored as int32 so colours share the integer layout table with the coordinates.
            state.chartLayout(c, l, kRowColourBand) = static_cast<std::int32_t>(chartRowColour(c));
        }

    // Labels: line digit, channel group letter, zone letter (total, centre, surround, edge).
    constexpr char groups[] = {'A', 'S', 'M', 'B', 'P'};
    constexpr char zones[] = {'t', 'c', 's', 'e'};
    for (int c = 1; c <= 40; ++c)
        for (int l = 1; l <= 5; ++l)
            state.chartTexts(c, l, kMiddleBand) =
                l == kBrightnessLine
                    ? std::string("   ")
                    : std::string{static_cast<char>('0' + l), groups[groupOf(c)], zones[((c - 1) & 6) / 2]};

    // Positions are kept as text and parsed by decimal() when the pictograms are drawn.
    constexpr struct {
        const char* character;
        const char* top;
        const char* left;
    } glyphs[13] = {{"1", "0", "0"},  {"c", "0", "14"},  {"s", "0", "21"}, {"e", "0", "28"}, {"t", "0", "35"},
                    {"2", "9", "0"},  {"P", "9", "14"},  {"B", "9", "21"}, {"M", "9", "28"}, {"S", "9", "35"},
                    {"4", "18", "0"}, {"5", "18", "14"}, {"A", "18", "28"}};
    for (int i = 0; i < 13; ++i) state.glyphTable[i] = {glyphs[i].character, glyphs[i].top, glyphs[i].left};

    state.chartTemplate = makeChartTemplate();
    state.glyphSheet = makeGlyphSheet();
    // The picture starts each build as a copy of the template, so bars and texts are drawn over
    // clean slots.
    state.picture[7] = state.chartTemplate;
}

void drawChartTexts(ProcessingState& state) {
    Bitmap& chart = state.picture[7];
    const auto& layout = state.chartLayout;
    const auto& texts = state.chartTexts;

    // Copies a block of the glyph sheet, each pixel the sheet pixel bitwise-and the row colour.
    const auto copyPictogram = [&](char character, int width, int x, int y, Colour k) {
        for (const auto& entry : state.glyphTable) {
            // Looks the character up by a linear scan; a character with no entry draws nothing,
            // leaving the erased box blank.
            if (entry[0].size() != 1 || entry[0][0] != character) continue;
            const int top = decimal(entry[1]), left = decimal(entry[2]);
            for (int dy = 0; dy < 9; ++dy)
                for (int dx = 0; dx < width; ++dx)
                    chart.setPixel(x + dx, y + dy, state.glyphSheet.pixel(left + dx, top + dy) & k);
            return;
        }
    };

    // Texts, and the labels of the even columns turned into pictograms.
    for (int c = 1; c <= 40; ++c)
        for (int l = 1; l <= 5; ++l) {
            // Odd columns draw only their brightness-line text; their other lines carry bars
            // instead.
            if (c % 2 != 0 && l != kBrightnessLine) continue;
            const int x = layout(c, l, kColumnLeftBand), y = layout(c, l, kRowTopBand);
            const auto k = static_cast<Colour>(layout(c, l, kRowColourBand));
            drawText(chart, x, y + 3, texts(c, l, kLeftBand), k);
            // Right text is right-aligned to x + 140, the right end of the slot; the label is
            // centred on x + 70.
            drawText(chart, x + 140 - textWidth(texts(c, l, kRightBand)), y + 3, texts(c, l, kRightBand), k);
            const std::string& label = texts(c, l, kMiddleBand);
            const int w = textWidth(label);
            const int e = x + 70 - w / 2;
            drawText(chart, e, y + 3, label, k);
            if (c % 2 != 0) continue;
            if (l == kBrightnessLine) {
                // Two arrowheads on the dashes of the order label ("I-R-C").
                for (int a : {9, 21}) {
                    chart.setPixel(e + a, y + 4, k);
                    chart.setPixel(e + a + 1, y + 5, k);
                    chart.setPixel(e + a + 1, y + 7, k);
                    chart.setPixel(e + a, y + 8, k);
                }
            } else {
                // The label was drawn only to place e; it is erased and replaced by 28 pixels of
                // pictograms from x + 56 to x + 84, one 14 wide and two 7 wide, centred on the
                // same x + 70.
                chart.fillBox(e, y + 2, e + w, y + 9, 0);
                if (label.size() > 0) copyPictogram(label[0], 14, x + 56, y + 3, k);
                if (label.size() > 1) copyPictogram(label[1], 7, x + 70, y + 3, k);
                if (label.size() > 2) copyPictogram(label[2], 7, x + 77, y + 3, k);
            }
        }
}

void drawChartBars(ProcessingState& state) {
    Bitmap& chart = state.picture[7];
    const auto& layout = state.chartLayout;
    const auto& values = state.chartValues;

    // Bars of the odd columns around the axis in the middle of each slot.
    for (int c = 1; c <= 39; c += 2)
        for (int l = 1; l <= 5; ++l) {
            if (l == kBrightnessLine) continue;
            // The axis lies in the middle of the slot: 70 pixels in and 7 rows down, matching
            // drawSlot's mirror row.
            const int cx = layout(c, l, kColumnLeftBand) + 70, cy = layout(c, l, kRowTopBand) + 7;
            const auto k = static_cast<Colour>(layout(c, l, kRowColourBand));
            const double a = barValue(values(c, l, kLeftBand)), b = barValue(values(c, l, kRightBand));
            chart.setPixel(cx, cy, k);
            // In this branch only a negative a and a positive b draw; zero for both leaves just
            // the axis pixel.
            if (l != kDifferenceLine && (a == 0 || b == 0)) {
                if (a < 0) {
                    const int n = barReach(a);
                    // Three boxes each one pixel longer and two rows shorter round the bar end;
                    // with a = −0.5 the reach is −33, so the boxes end at cx − 35, cx − 36 and cx
                    // − 37.
                    chart.fillBox(cx - 1, cy - 3, cx + n - 2, cy + 3, k);
                    chart.fillBox(cx - 1, cy - 2, cx + n - 3, cy + 2, k);
                    chart.fillBox(cx - 1, cy - 1, cx + n - 4, cy + 1, k);
                    chart.line(cx - 1, cy, cx + n - 1, cy, k & kDarker);
                }
                if (b > 0) {
                    const int n = barReach(b);
                    // With b = 0.5 the reach is 33: boxes to cx + 34, cx + 35 and cx + 36, and the
                    // highlight line to cx + 33.
                    chart.fillBox(cx, cy - 3, cx + n + 1, cy + 3, k);
                    chart.fillBox(cx, cy - 2, cx + n + 2, cy + 2, k);
                    chart.fillBox(cx, cy - 1, cx + n + 3, cy + 1, k);
                    chart.line(cx, cy, cx + n, cy, k | kLighter);
                }
            } else {
                int from = barReach(a), to = barReach(b);
                // The bar spans the two reaches in either order.
                if (from > to) std::swap(from, to);
                chart.fillBox(cx + from - 2, cy - 3, cx + to + 1, cy + 3, k);
                chart.fillBox(cx + from - 3, cy - 2, cx + to + 2, cy + 2, k);
                chart.fillBox(cx + from - 4, cy - 1, cx + to + 3, cy + 1, k);
                // The difference takes one shade: darker when the main column's S_R lies above its S_C.
                const Colour oneShade =
                    values(c + 1, kSignedRealLine, kRightBand) > values(c + 1, kSignedModulusLine, kRightBand)
                        ? (k & kDarker)
                        : (k | kLighter);
                // The centre line is shaded per pixel: darker left of the axis and lighter right
                // of it, except on the difference line, which takes a single shade.
                for (int v = from - 1; v <= to; ++v)
                    chart.setPixel(cx + v, cy,
                                   l == kDifferenceLine ? oneShade
                                   : v < 0              ? (k & kDarker)
                                                        : (k | kLighter));
            }
        }
}

void shimmerChart(Bitmap& chart, Random& random) {
    // The first group's pale white turns into random pale tints, red drawn first.
    for (int x = 9; x <= 777; ++x)
        for (int y = 10; y <= 97; ++y) {
            // The scan covers the frame interior from row 10 to row 97, where the first group's
            // pale rows lie; texts and bars must be drawn before this, or their pale pixels escape
            // the tint.
            if (chart.pixel(x, y) != kPaleWhite) continue;
            // Three draws per pale pixel, taken column by column, so the sequence of random values
            // depends on this scan order.
            const float r1 = random.next(), r2 = random.next(), r3 = random.next();
            // Each channel is 255 minus floor(r × 64); for r in [0, 1) it falls between 192 and
            // 255.
            const auto channel = [](float r) { return 255 - static_cast<int>(std::floor(r * 64.0f)); };
            chart.setPixel(x, y, rgb(channel(r1), channel(r2), channel(r3)));
        }
}

std::uint64_t shimmerDraws(const Bitmap& chart) {
    // Counted row by row, as the pixels are stored; the order does not change a count.
    const std::vector<Colour>& pixels = chart.pixels();
    // Clamped to the bitmap, so a smaller chart counts only the part of the region it has.
    const int right = std::min(777, chart.width() - 1), bottom = std::min(97, chart.height() - 1);
    std::uint64_t pale = 0;
    for (int y = 10; y <= bottom && right >= 9; ++y) {
        // Assumes the pixels are stored row by row with a stride of width.
        const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y) * chart.width();
        pale += static_cast<std::uint64_t>(std::count(row + 9, row + right + 1, kPaleWhite));
    }
    // Three random draws per pale pixel, the number shimmerChart takes from the generator on the
    // same chart.
    return 3 * pale;
}

void DrawSummaryChart(ProcessingState& state, const ProcessingHooks& hooks) {
    // Draws with the program's own generator; drawChartFromShimmer can also take a generator
    // passed in directly.
    drawChartBeforeShimmer(state);
    drawChartFromShimmer(state, hooks, state.program.random);
}

void drawChartBeforeShimmer(ProcessingState& state) {
    // Puts the chart in copy mode before any text or bar is drawn.
    state.picture[7].setDrawMode(DrawMode::Copy);
    drawChartTexts(state);
    drawChartBars(state);
}

void drawChartFromShimmer(ProcessingState& state, const ProcessingHooks& hooks, Random& random) {
    shimmerChart(state.picture[7], random);
    // Zeroes bands 1–3 of every column and line after drawing, so the next chart starts from zero
    // values.
    for (int c = 1; c <= 40; ++c)
        for (int l = 1; l <= 5; ++l)
            for (int b = 1; b <= 3; ++b) state.chartValues(c, l, b) = 0;
    // Gives pending events a turn once the chart is complete.
    hooks.letEventsRun();
}

} // namespace quenmoor
