#include "quenmoor/viewer/data_page/chart_report.h"

#include "quenmoor/viewer/data_page/data_page.h"

#include <memory>

namespace quenmoor {

ChartReport reportCharts(std::span<const Complex> loadedSpectrum) {
    // The page's state holds its four strip surfaces: too large for the stack.
    auto page = std::make_unique<DataPageState>();
    OpenDataPage(*page, loadedSpectrum);
    ChartReport report;
    SpectraTypeClicked(*page, SpectraView::Polar, {});
    report.quadrants = page->views.polar.quadCaptions;
    SpectraTypeClicked(*page, SpectraView::Chart, {});
    report.fundamental = page->views.fundamentalCaption;
    report.cells = page->views.chart.printedCells;
    report.rowTotals = page->views.chart.rowTotals;
    report.columnTotals = page->views.chart.columnTotals;
    return report;
}

} // namespace quenmoor
