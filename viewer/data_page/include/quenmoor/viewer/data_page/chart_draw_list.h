#pragma once

#include "quenmoor/platform/bitmap.h"

#include <string>
#include <vector>

namespace quenmoor {

// What one painting surface shows, as plain shapes in its drawing-area pixels: the window paints the
// list in order (lines, circles, rectangles, texts) without antialiasing, and tests read the
// geometry without a display.

// A straight line including both end points.
struct ChartLine {
    int x0, y0, x1, y1;
    Colour colour;
    bool operator==(const ChartLine&) const = default;
};

struct ChartCircle {
    double cx, cy, radius;
    Colour colour;
    bool operator==(const ChartCircle&) const = default;
};

// A rectangle outline between two corner points, both included.
struct ChartRect {
    int x0, y0, x1, y1;
    Colour colour;
    bool operator==(const ChartRect&) const = default;
};

// How a text stands to its x: its left edge, its centre (left edge x − width / 2, not rounded), its
// centre with the half width rounded down, or its right edge.
enum class TextAnchor { Left, Centre, CentreRoundedDown, Right };

struct ChartText {
    double x;
    int y; // top of the text
    std::string text;
    Colour colour;
    TextAnchor anchor = TextAnchor::Left;
    // Printed one character at a time, each a darker grey than the one before (see fadingGrey).
    bool fading = false;
    bool operator==(const ChartText&) const = default;
};

struct ChartDrawList {
    std::vector<ChartLine> lines;
    std::vector<ChartCircle> circles;
    std::vector<ChartRect> rects;
    std::vector<ChartText> texts;
};

// The left edge of a text whose width in the painter's font is `width` pixels.
double textLeftEdge(const ChartText& text, double width);

// The grey of character `index` (0 for the first) of a fading text: 255 − 16 × index, never below 0.
Colour fadingGrey(int index);

} // namespace quenmoor
