// The report's data page keys: the phase quadrants' shares, the fundamental line and the octave
// chart's printed cells and totals.

#include "report.h"

#include "quenmoor/viewer/data_page/chart_report.h"

#include <string>

namespace quenmoor::cli {

// Each beginObject or beginArray is closed by its own end call in the same order, and octave_chart
// holds cells, row_totals and column_totals. Each cell's key joins pitch class and octave, so
// pitch class 9 in octave 4 becomes "9,4".
void reportSpectrumCharts(JsonWriter& report, const ReportInput& input) {
    const ChartReport charts = reportCharts(input.loadedSpectrum);
    report.key("quadrants").beginArray();
    for (const std::string& caption : charts.quadrants) report.value(caption);
    report.endArray();
    report.key("fundamental").value(charts.fundamental);

    report.key("octave_chart").beginObject();
    report.key("cells").beginObject();
    for (const PrintedCell& cell : charts.cells) {
        report.key(std::to_string(cell.pitchClass) + "," + std::to_string(cell.octave)).beginObject();
        report.key("value").value(cell.value).key("phase").value(cell.phase);
        report.endObject();
    }
    report.endObject();
    report.key("row_totals").beginArray();
    for (const std::string& total : charts.rowTotals) report.value(total);
    report.endArray();
    report.key("column_totals").beginArray();
    for (const std::string& total : charts.columnTotals) report.value(total);
    report.endArray();
    report.endObject();
}

} // namespace quenmoor::cli
