#pragma once

#include "quenmoor/analysis/processing_state.h"

namespace quenmoor {

// The 789 × 530 chart template (frame and eighty slot outlines) and the 42 × 27 glyph sheet.
Bitmap makeChartTemplate();
Bitmap makeGlyphSheet();

// Fills ChartLayout, the fixed labels of ChartTexts and GlyphTable, and sets up the chart template
// and glyph sheet of the state; run when the processing window opens.
void BuildChartTables(ProcessingState& state);

// Draws the summary chart on Picture7 from ChartValues and ChartTexts.
void DrawSummaryChart(ProcessingState& state, const ProcessingHooks& hooks);

} // namespace quenmoor
