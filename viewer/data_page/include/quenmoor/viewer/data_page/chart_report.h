#pragma once

#include "quenmoor/analysis/complex.h"
#include "quenmoor/viewer/data_page/octave_chart.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace quenmoor {

// The polar and chart views' texts as the page shows them right after it opens (zoom "zoom",
// scroll 0) and "polar" and then "chart" are pressed.
struct ChartReport {
    std::array<std::string, 4> quadrants; // the QuadData captions 0 to 3
    std::string fundamental;              // the Fundamental line
    std::vector<PrintedCell> cells;       // every chart cell that prints a value
    std::array<std::string, kChartOctaves> rowTotals;
    std::array<std::string, kChartClasses> columnTotals;
};

// From a loaded spectrum (positions 0..32768).
ChartReport reportCharts(std::span<const Complex> loadedSpectrum);

} // namespace quenmoor
