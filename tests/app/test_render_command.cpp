// quenmoor-cli render on a voicing that "process" made from a recording: the five files with their
// headers and lengths, the counts it prints, its defaults, and the arguments it refuses.

#include "cli_run.h"

#include "quenmoor/platform/files.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

namespace {

using test::cli;
using test::ToolRun;

// Suffixes of the five files render writes, paired by index with their data sizes: the ÷1 file
// holds 131072 bytes, which is 32768 frames of 4 bytes (two 16-bit channels), and each other size
// is that times its divisor, so 1.5 × 131072 = 196608.
constexpr std::array<const char*, 5> kDivisors{"1", "1.5", "2", "3", "4"};
constexpr std::array<std::uint32_t, 5> kDataBytes{131072, 196608, 262144, 393216, 524288};

// One voicing, "Hum", processed once for every test from a recording of three harmonics.
class RenderCommandTest : public ::testing::Test {
  protected:
    // Runs once before the suite: the second wave is added sample by sample into the first and
    // written as Hum.wav, and process must turn it into Matrices/Hum/Hum.vec; a failed ASSERT here
    // stops the setup.
    static void SetUpTestSuite() {
        folder = std::make_unique<test::TempFolder>();
        auto samples = test::sineSamples(32000, 2200, 32000, 6000);
        const auto second = test::sineSamples(32000, 4400, 32000, 3000);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::int16_t>(samples[i] + second[i]);
        fs::create_directories(folder->path() / "Waves");
        test::writeFile(folder->path() / "Waves" / "Hum.wav", test::voiceFile(samples));
        ASSERT_EQ(cli({"process", "--root", root()}).status, 0);
        ASSERT_TRUE(fs::exists(folder->path() / "Matrices" / "Hum" / "Hum.vec"));
    }
    static void TearDownTestSuite() { folder.reset(); }

    static std::string root() { return folder->path().string(); }

    // Shared by all tests and deleted in TearDownTestSuite; out, below, is a fresh folder for each
    // test, so no test sees another's files.
    static std::unique_ptr<test::TempFolder> folder;
    test::TempFolder out;
};

// A static member that is not inline needs this one definition outside the class.
std::unique_ptr<test::TempFolder> RenderCommandTest::folder;

TEST_F(RenderCommandTest, WritesTheFiveFilesWithHeadersThatMatchTheirData) {
    const ToolRun run =
        cli({"render", "Hum", "16384", "0", "--letter", "b", "--out", out.path().string(), "--root", root()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    std::istringstream lines(run.out);
    std::string real, imaginary;
    std::getline(lines, real);
    std::getline(lines, imaginary);
    // Stdout is two lines, real then imaginary; an imaginary density of 0 gives one partial and a
    // dividend of 1.000.
    EXPECT_THAT(real, MatchesRegex("Partials \\( r \\): [0-9]+\tDividend: 2\\.000"));
    EXPECT_EQ(imaginary, "Partials ( i ): 1\tDividend: 1.000");

    for (std::size_t j = 0; j < kDivisors.size(); ++j) {
        SCOPED_TRACE(kDivisors[j]);
        const auto bytes = test::readFile(out.path() / (std::string("device_b32k.dv") + kDivisors[j]));
        // Each file is a 44-byte header plus its data: the RIFF size counts the 36 header bytes
        // after it plus the data, and the byte rate 128000 is 32000 frames × 4 bytes, matching the
        // block align of 4.
        ASSERT_EQ(bytes.size(), 44 + kDataBytes[j]);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
        EXPECT_EQ(readLE32(&bytes[4]), 36 + kDataBytes[j]);
        EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(readLE16(&bytes[20]), 1);      // PCM
        EXPECT_EQ(readLE16(&bytes[22]), 2);      // channels
        EXPECT_EQ(readLE32(&bytes[24]), 32000u); // frames per second
        EXPECT_EQ(readLE32(&bytes[28]), 128000u);
        EXPECT_EQ(readLE16(&bytes[32]), 4);
        EXPECT_EQ(readLE16(&bytes[34]), 16);
        EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
        EXPECT_EQ(readLE32(&bytes[40]), kDataBytes[j]);
    }
    // Each channel of the ÷1 file peaks at exactly ±32000.
    const auto one = test::readFile(out.path() / "device_b32k.dv1");
    for (int c = 0; c < 2; ++c) {
        int peak = 0;
        // Starting at byte 44 + 2c and stepping 4 bytes reads only channel c's samples; v + 1 <
        // size keeps both bytes of the last sample in range.
        for (std::size_t v = 44 + 2 * c; v + 1 < one.size(); v += 4)
            peak = std::max(peak, std::abs(int{static_cast<std::int16_t>(readLE16(&one[v]))}));
        EXPECT_EQ(peak, 32000) << "channel " << c;
    }
}

// The first render writes to out only as a reference; without --out and --letter, the same five
// files, named with the letter a, must appear in Waves/Ephemeral byte for byte.
TEST_F(RenderCommandTest, WritesThePrimarySetIntoTheEphemeralFolderByDefault) {
    ASSERT_EQ(cli({"render", "Hum", "32767", "32767", "--out", out.path().string(), "--root", root()}).status,
              0);
    const ToolRun run = cli({"render", "Hum", "32767", "32767", "--root", root()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Partials ( r ): 32768\tDividend: 32768\nPartials ( i ): 32768\tDividend: 32768\n");
    const fs::path ephemeral = folder->path() / "Waves" / "Ephemeral";
    for (const char* divisor : kDivisors) {
        const std::string name = std::string("device_a32k.dv") + divisor;
        EXPECT_EQ(test::readFile(ephemeral / name), test::readFile(out.path() / name)) << name;
    }
}

TEST_F(RenderCommandTest, RefusesBadArgumentsWithOneLineAndWritesNothing) {
    const fs::path target = out.path() / "target";
    const std::string t = target.string();
    // Each case pairs its arguments with a word that the single error line must contain; every
    // case must exit with status 2, print nothing to stdout and leave target uncreated.
    const struct {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{"render", "Nobody", "0", "0", "--out", t, "--root", root()}, "Nobody"},
        {{"render", "../Matrices/Hum", "0", "0", "--out", t, "--root", root()}, "voicing"},
        {{"render", "Hum", "-1", "0", "--out", t, "--root", root()}, "real density"},
        {{"render", "Hum", "0", "32768", "--out", t, "--root", root()}, "imaginary density"},
        {{"render", "Hum", "12x", "0", "--out", t, "--root", root()}, "12x"},
        {{"render", "Hum", "0", "0", "--letter", "n", "--out", t, "--root", root()}, "letter"},
        {{"render", "Hum", "0", "0", "--letter", "--out", t, "--root", root()}, "letter"},
        {{"render", "Hum", "0", "0", "--loud", "--out", t, "--root", root()}, "--loud"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ToolRun run = cli(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_THAT(run.err, HasSubstr(c.named));
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(fs::exists(target));
    }
    // With a density missing, stderr carries the usage line instead.
    const ToolRun missingWords = cli({"render", "Hum", "0", "--root", root()});
    EXPECT_EQ(missingWords.status, 2);
    EXPECT_THAT(missingWords.err, HasSubstr("Usage: quenmoor-cli render VOICING D DI"));
}

} // namespace
