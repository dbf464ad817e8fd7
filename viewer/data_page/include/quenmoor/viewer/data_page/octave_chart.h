#pragma once

#include "quenmoor/viewer/data_page/chart_draw_list.h"
#include "quenmoor/viewer/data_page/chart_source.h"
#include "quenmoor/viewer/data_page/spectrum_strip.h"

#include <array>
#include <string>
#include <vector>

namespace quenmoor {

inline constexpr int kChartClasses = 12; // pitch classes, C to B
inline constexpr int kChartOctaves = 14; // rows: row o holds the notes of octave o − 4
// The row of the notes from C4 (middle C) to B4, labelled " 0".
inline constexpr int kMiddleOctaveRow = 8;

// ChartCells(s, o, c): pitch class s 0..12, octave o 0..14, component c 0..4. Components: 0 the
// summed magnitude, 1 the summed imaginary and 2 the summed real part (all as shares of the peak),
// 3 the cell's phase, 4 its text colour; column 12 and row 14 of component 4 hold the row and
// column totals.
struct ChartCells {
    double& operator()(int s, int o, int c) { return values[index(s, o, c)]; }
    double operator()(int s, int o, int c) const { return values[index(s, o, c)]; }

    static std::size_t index(int s, int o, int c) { return (static_cast<std::size_t>(s) * 15 + o) * 5 + c; }
    std::array<double, 13 * 15 * 5> values{};
};

// Where a frequency falls in the chart: its nearest equal-tempered note at the reference pitch, the
// note's pitch class (C is 0) and the row of the note's octave (row 8 for C4..B4). Notes below the
// lowest row or above the highest count in that row. 0 Hz has no place.
struct ChartPlace {
    int pitchClass;
    int octave; // the row, 0..13
};
ChartPlace chartPlace(double hz, double referencePitch);

// The two strip-table cells the fundamental line quotes, as the last strip drawing left them: the
// absolute real part in per cent of the columns 1 and 2.
struct StripQuote {
    double origin = 0; // column 1, row 4
    double diesis = 0; // column 2, row 4
};
StripQuote stripQuoteOf(const StripTable& table);

struct PrintedCell {
    int pitchClass;
    int octave;
    std::string value; // "0.000000"
    std::string phase; // "0°"
};

struct OctaveChart {
    ChartCells cells;
    ChartDrawList drawing;   // in the chart's 792 × 516 drawing area
    std::string fundamental; // the Fundamental line; empty when no bin reaches the peak
    int fundamentalClass = 0;
    int fundamentalOctave = 0;
    std::vector<PrintedCell> printedCells; // every cell that prints a value, octave by octave
    std::array<std::string, kChartOctaves> rowTotals;
    std::array<std::string, kChartClasses> columnTotals;
};

// Sums the spectrum into twelve pitch classes by fourteen octaves and lays out the chart: note and
// interval headers, octave labels, grid, each cell's value above its phase, the fundamental's box
// and the fading totals. A peak of 0 sums nothing: no cell prints and there is no fundamental.
OctaveChart DrawOctaveChart(const ChartSource& source, double binWidth, const StripQuote& strip);

} // namespace quenmoor
