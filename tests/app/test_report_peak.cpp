// quenmoor-cli report: the data page's peak magnitude and the frequency of the bin holding it.

#include "cli_run.h"

#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace quenmoor;
using ::testing::HasSubstr;

namespace {

// A voicing whose .vec holds these (re, im) values at records k (bin k); every other record is 0.
std::string report(const std::vector<std::pair<int, std::pair<double, double>>>& bins) {
    test::TempFolder folder;
    const std::filesystem::path voicing = folder.path() / "Matrices" / "peaks";
    std::filesystem::create_directories(voicing);
    std::vector<double> values(2 * 32768);
    for (const auto& [bin, value] : bins) {
        values[2 * bin] = value.first;
        values[2 * bin + 1] = value.second;
    }
    std::vector<std::uint8_t> bytes(values.size() * sizeof(double));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    test::writeFile(voicing / "peaks.vec", bytes);
    const test::ToolRun run = test::cli({"report", "peaks", "--root", folder.path().string()});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

TEST(ReportPeak, TheHighestOfEqualPeaksAbove0Hz) {
    // 0 Hz is louder but never the peak; bins 431 and 2000 tie at magnitude 2.5.
    EXPECT_THAT(report({{0, {9, 0}}, {431, {2, 1.5}}, {2000, {0, -2.5}}, {3000, {1, 0}}}),
                HasSubstr(R"("peak_magnitude":2.5,"peak_hz":1953.125,)"));
}

TEST(ReportPeak, ASilentVoicingHasAZeroPeakAt0Hz) {
    EXPECT_THAT(report({{0, {9, 0}}}), HasSubstr(R"("peak_magnitude":0,"peak_hz":0,)"));
}

} // namespace
