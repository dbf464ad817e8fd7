#pragma once

#include "quenmoor/viewer/data_page/chart_draw_list.h"
#include "quenmoor/viewer/data_page/chart_source.h"

#include <array>
#include <string>
#include <vector>

namespace quenmoor {

// The two polar maps, the octave map and the phase map: 394 × 394 drawing areas around (196, 196).
inline constexpr int kMapCentre = 196;
inline constexpr double kMapCircleRadius = 172.5;
inline constexpr double kMapReach = 172; // length of the peak bin's line
inline constexpr Colour kChartDarkGrey = rgb(64, 64, 64);

// The twelve octave-map note names clockwise from the top; the five black keys read as flats or as
// sharps.
std::array<std::string, 12> octaveMapLabels(bool flats);

// The fixed decorations of each map: circle, the six lines through the centre and the twelve labels.
ChartDrawList octaveMapDecorations(bool flats);
ChartDrawList phaseMapDecorations();

// The phase quadrant a whole-degree phase counts in: 0 below 90, 1 to 179, 2 to 269, 3 above.
int phaseQuadrant(double phase);

struct PolarMaps {
    std::vector<ChartLine> octaveLines; // one per bin whose line is at least 1 px long
    std::vector<ChartLine> phaseLines;
    std::array<double, 4> quadrantSums{};
    std::array<std::string, 4> quadCaptions; // QuadData(0) to (3); empty for a peak of 0
};

// Draws every bin above 0 Hz on both maps, its line as long as its share of the peak, and sums the
// phase quadrants into their percentage captions. A peak of 0 draws no line and leaves the
// captions empty.
PolarMaps DrawPolarMaps(const ChartSource& source);

// The lines of a map painted on its black 394 × 394 drawing area, in order, each including both
// end points and without antialiasing: a later line covers an earlier one where they cross.
Bitmap paintMapLines(const std::vector<ChartLine>& lines);

// The four QuadData captions at their places on the phase map: top right, bottom right, bottom
// left, top left.
std::vector<ChartText> quadDataTexts(const std::array<std::string, 4>& captions);

} // namespace quenmoor
