// quenmoor-cli report: the data page's polar and chart keys of a voicing with three partials.

#include "cli_run.h"

#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace quenmoor;
using ::testing::HasSubstr;

namespace {

TEST(ReportCharts, QuadrantsFundamentalAndOctaveChart) {
    test::TempFolder folder;
    const std::filesystem::path voicing = folder.path() / "Matrices" / "three";
    std::filesystem::create_directories(voicing);
    // Record k of the file is bin k: bin 4 (B-3 at 3.9 Hz) at half the peak and phase 90, the peak at
    // bin 431 (G#4 +23 cents, phase 90) and bin 512 (B4 +21 cents) at half the peak and phase 0.
    std::vector<double> values(2 * 32768);
    values[2 * 4] = 1;
    values[2 * 431] = 2;
    values[2 * 512 + 1] = 1;
    std::vector<std::uint8_t> bytes(values.size() * sizeof(double));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    test::writeFile(voicing / "three.vec", bytes);

    const test::ToolRun run = test::cli({"report", "three", "--root", folder.path().string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // The totals print as "0.000000" but where a partial lies.
    const auto totals = [](int count, std::vector<std::pair<int, std::string>> printed) {
        std::vector<std::string> texts(count, "0.000000");
        for (const auto& [at, text] : printed) texts[at] = text;
        std::string json;
        for (const std::string& text : texts) json += (json.empty() ? "[\"" : ",\"") + text + "\"";
        return json + "]";
    };
    EXPECT_THAT(
        run.out,
        HasSubstr(R"(,"quadrants":["25.000%","75.000%",".000%",".000%"],)"
                  R"("fundamental":"Fundamental: 420.8984375Hz, 90° - Diesis: 0% - Origin: 50%",)"
                  R"("octave_chart":{"cells":{"11,1":{"value":"0.500000","phase":"90°"},)"
                  R"("8,8":{"value":"1.000000","phase":"90°"},"11,8":{"value":"0.500000","phase":"0°"}},)"
                  R"("row_totals":)" +
                  totals(14, {{1, "0.500000"}, {8, "1.500000"}}) + R"(,"column_totals":)" +
                  totals(12, {{8, "1.000000"}, {11, "1.000000"}}) + "},"));
}

} // namespace
