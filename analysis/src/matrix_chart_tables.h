#pragma once

#include "quenmoor/analysis/processing_state.h"

namespace quenmoor {

// The statistics of the matrix images: sums the levels of the six images (from MatrixColours, with
// the signs of the portacle spectra) over the whole picture and three concentric zones, and fills
// ChartValues and ChartTexts with the sums, shares, ratios and order labels the summary chart draws.
// ChartValues is cleared first, since the totals columns are accumulated into it.
void fillChartTables(ProcessingState& state);

} // namespace quenmoor
