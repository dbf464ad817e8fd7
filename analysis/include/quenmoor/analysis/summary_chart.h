#pragma once

#include "quenmoor/analysis/processing_state.h"

#include <cstdint>

namespace quenmoor {

// The 789 × 530 chart template (frame and eighty slot outlines) and the 42 × 27 glyph sheet.
Bitmap makeChartTemplate();
Bitmap makeGlyphSheet();

// Chart layout of a table column c (1..40) and line l (1..5): the top of the row, the left of the
// chart column and the row colour.
int chartRowTop(int column);
int chartColumnLeft(int line);
Colour chartRowColour(int column);

// Fills ChartLayout, the fixed labels of ChartTexts and GlyphTable, and sets up the chart template
// and glyph sheet of the state; run when the processing window opens. Also clears Picture7 to the
// template.
void BuildChartTables(ProcessingState& state);

// Draws the summary chart on Picture7 from ChartValues and ChartTexts, then clears bands 1 to 3 of
// ChartValues and lets pending events run once.
void DrawSummaryChart(ProcessingState& state, const ProcessingHooks& hooks);
// DrawSummaryChart in two parts around the shimmer, for a run whose draws must wait their turn:
// all that draws nothing, then the shimmer with its draws from random and the rest.
void drawChartBeforeShimmer(ProcessingState& state);
void drawChartFromShimmer(ProcessingState& state, const ProcessingHooks& hooks, Random& random);

// The drawing passes of DrawSummaryChart, in their order: the texts with the pictogram labels, the
// bars, and the shimmer that tints every pixel of exactly RGB(254, 254, 254) in x 9..777, y 10..97
// with three draws of the generator (red, green, blue), each channel 192..255.
void drawChartTexts(ProcessingState& state);
void drawChartBars(ProcessingState& state);
void shimmerChart(Bitmap& chart, Random& random);
// The draws shimmerChart would take on the chart as it stands.
std::uint64_t shimmerDraws(const Bitmap& chart);

} // namespace quenmoor
