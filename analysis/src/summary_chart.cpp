#include "quenmoor/analysis/summary_chart.h"

namespace quenmoor {

// Placeholder until the stage is built.
Bitmap makeChartTemplate() { return Bitmap(789, 530); }
Bitmap makeGlyphSheet() { return Bitmap(42, 27); }
void BuildChartTables(ProcessingState&) {}
void DrawSummaryChart(ProcessingState&, const ProcessingHooks&) {}

} // namespace quenmoor
