#include "quenmoor/viewer/data_page/chart_report.h"

#include "data_page_fixture.h"

#include <gtest/gtest.h>

namespace quenmoor {
namespace {

TEST(ChartReport, TextsAsThePageShowsThemAfterOpening) {
    // Positions: bin 4 (phase 90, half the peak), bin 431 (the peak, phase 90), bin 512 (phase 0).
    const auto spectrum = test::spectrumWith({{5, {1, 0}}, {432, {2, 0}}, {513, {0, 1}}});
    const ChartReport report = reportCharts(spectrum);

    EXPECT_EQ(report.quadrants, (std::array<std::string, 4>{"25.000%", "75.000%", ".000%", ".000%"}));
    // Strip column 1 at "zoom" holds bin 4, column 2 nothing.
    EXPECT_EQ(report.fundamental, "Fundamental: 420.8984375Hz, 90° - Diesis: 0% - Origin: 50%");
    // At A4 = 440 Hz: 3.9 Hz is a B far below the lowest row and counts there (row 1), 420.9 Hz is
    // G#4 +23 cents and 500 Hz is B4 +21 cents, both in the row of C4..B4.
    ASSERT_EQ(report.cells.size(), 3u);
    EXPECT_EQ(report.cells[0].octave, 1);
    EXPECT_EQ(report.cells[0].pitchClass, 11);
    EXPECT_EQ(report.cells[0].value, "0.500000");
    EXPECT_EQ(report.cells[0].phase, "90°");
    EXPECT_EQ(report.cells[1].octave, kMiddleOctaveRow);
    EXPECT_EQ(report.cells[1].pitchClass, 8);
    EXPECT_EQ(report.cells[1].value, "1.000000");
    EXPECT_EQ(report.cells[2].pitchClass, 11);
    EXPECT_EQ(report.cells[2].phase, "0°");
    EXPECT_EQ(report.rowTotals[1], "0.500000");
    EXPECT_EQ(report.rowTotals[kMiddleOctaveRow], "1.500000");
    EXPECT_EQ(report.columnTotals[0], "0.000000");
    EXPECT_EQ(report.columnTotals[11], "1.000000");
}

TEST(ChartReport, SilentVoicingGivesEmptyCaptionsAndNoCells) {
    const ChartReport report = reportCharts(test::spectrumWith({{1, {3, 4}}}));
    EXPECT_EQ(report.quadrants, (std::array<std::string, 4>{}));
    EXPECT_EQ(report.fundamental, "");
    EXPECT_TRUE(report.cells.empty());
    EXPECT_EQ(report.columnTotals[0], "0.000000");
}

} // namespace
} // namespace quenmoor
