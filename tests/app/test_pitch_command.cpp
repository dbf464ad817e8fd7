// quenmoor-cli pitch and the report's "pitch" key on voicings processed from recordings of a sung
// vowel and of noise.

#include "cli_run.h"

#include "test_support.h"

#include "quenmoor/platform/root_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

namespace {

using test::cli;

// A second and a half of a vowel at f0 Hz, harmonics falling off around a formant near 600 Hz, or
// of noise when f0 is 0.
std::vector<std::int16_t> sung(double f0) {
    const double pi = 4 * std::atan(1.0);
    std::mt19937 generator(4);
    std::normal_distribution<double> noise(0.0, 3000.0);
    std::vector<std::int16_t> samples(48000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double s = f0 > 0 ? 0 : noise(generator);
        for (int h = 1; f0 > 0 && h * f0 < 8000; ++h)
            s += 6000 * std::sin(2 * pi * h * f0 * i / 32000 + h) / (1 + std::pow((h * f0 - 600) / 250, 2)) /
                 h;
        samples[i] = static_cast<std::int16_t>(std::clamp(std::lround(s), -32768L, 32767L));
    }
    return samples;
}

// The recordings are processed once for all the tests; each test reads the voicings only, or
// copies one first.
class PitchCommandTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        temp = new test::TempFolder;
        root = temp->path().string();
        fs::create_directories(temp->path() / "Waves");
        // G3 18 cents flat (196 Hz at A4 = 440 Hz, as G#3 is at 415 Hz).
        test::writeFile(temp->path() / "Waves" / "ah.wav", test::voiceFile(sung(194)));
        test::writeFile(temp->path() / "Waves" / "hiss.wav", test::voiceFile(sung(0)));
        processed = cli({"process", "--root", root, "--jobs", "1"});
    }
    static void TearDownTestSuite() { delete temp; }

    static inline test::TempFolder* temp = nullptr;
    static inline std::string root;
    static inline test::ToolRun processed;
};

TEST_F(PitchCommandTest, ProcessNamesTheNoteOfEachVoicingMade) {
    ASSERT_EQ(processed.status, 0) << processed.err;
    EXPECT_THAT(processed.out, MatchesRegex("(.|\n)*\tok \u00B7 G3 \u22121[78]\\.[0-9] \u00A2\n(.|\n)*"));
    EXPECT_THAT(processed.out, HasSubstr("\tok \u00B7 no clear pitch\n"));
}

TEST_F(PitchCommandTest, PitchPrintsOneLineAVoicing) {
    const test::ToolRun run = cli({"pitch", "ah", "hiss", "--root", root});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, MatchesRegex("ah\t19[34]\\.[0-9][0-9]\tG3\t-1[78]\\.[0-9]\t(0\\.9[0-9]|1\\.00)"
                                      "\nhiss\t\tno clear pitch\t\t\n"));
    // At A4 = 415 Hz the same pitch is G#3, 16.4 cents flat.
    EXPECT_THAT(cli({"pitch", "ah", "--pitch", "415", "--root", root}).out,
                MatchesRegex("ah\t19[34]\\.[0-9][0-9]\tG#3\t-1[5-7]\\.[0-9]\t.*"));
    const test::ToolRun missing = cli({"pitch", "ah", "nowhere", "--root", root});
    EXPECT_EQ(missing.status, 2);
    EXPECT_THAT(missing.out, HasSubstr("ah\t19"));
    EXPECT_THAT(missing.err, HasSubstr("no voicing \"nowhere\""));
}

TEST_F(PitchCommandTest, ReportHoldsThePitchOrNull) {
    const std::string report = cli({"report", "ah", "--root", root}).out;
    const std::size_t at = report.find("\"pitch\":");
    ASSERT_NE(at, std::string::npos) << report;
    EXPECT_THAT(
        report.substr(at, report.find('}', at) + 1 - at),
        MatchesRegex("\"pitch\":\\{\"hz\":19[34]\\.[0-9]+,\"note\":\"G3\",\"cents\":-1[78](\\.[0-9])?,"
                     "\"clarity\":(0\\.9[0-9]*|1)\\}"));
    EXPECT_THAT(cli({"report", "hiss", "--root", root}).out, HasSubstr("\"pitch\":null"));
}

// The report names the note at the reference pitch kept by the main window, unless --pitch says
// another.
TEST_F(PitchCommandTest, ReportNamesTheNoteAtTheStoredReferencePitch) {
    const fs::path settings = RootFolder{temp->path()}.source() / "quenmoor.ini";
    std::ofstream(settings) << "[pitch]\nreference=415\n";
    const std::string stored = cli({"report", "ah", "--root", root}).out;
    const std::string chosen = cli({"report", "ah", "--pitch", "440", "--root", root}).out;
    fs::remove(settings);
    EXPECT_THAT(stored,
                MatchesRegex(".*\"pitch\":\\{\"hz\":19[34]\\.[0-9]+,\"note\":\"G#3\",\"cents\":-1[5-7].*"));
    EXPECT_THAT(chosen, HasSubstr("\"note\":\"G3\""));
    EXPECT_EQ(cli({"report", "ah", "--pitch", "500", "--root", root}).status, 2);
}

// A spectrum file cut short holds too little for a pitch; it is named, and there is no note.
TEST_F(PitchCommandTest, AShortSpectrumFileHasNoClearPitch) {
    const fs::path cut = temp->path() / "Matrices" / "cut";
    fs::create_directories(cut);
    fs::copy_file(temp->path() / "Matrices" / "ah" / "ah.vec", cut / "cut.vec");
    fs::resize_file(cut / "cut.vec", 16 * 4000);
    const test::ToolRun run = cli({"pitch", "cut", "--root", root});
    EXPECT_EQ(run.out, "cut\t\tno clear pitch\t\t\n");
    EXPECT_THAT(run.err, HasSubstr("holds 4000 of its 32768 spectrum values"));
}

} // namespace
