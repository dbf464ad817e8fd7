// quenmoor-cli and its alias quenmoor-batch: the dispatch, the help texts, and "process" on a root
// folder with a good, a rejected and no recording, with its output lines and exit codes, and
// "import" of sound files.

#include "cli_run.h"

#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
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

ToolRun batchAlias(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    cli::CliContext context{"quenmoor-batch", out, err};
    const int status = cli::runCommand("process", args, context);
    return {status, out.str(), err.str()};
}

TEST(Cli, HelpListsTheCommandsAndEachCommandHasItsOwn) {
    const ToolRun help = cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("process"));
    EXPECT_THAT(help.out, HasSubstr("import"));
    const ToolRun processHelp = cli({"process", "--help"});
    EXPECT_EQ(processHelp.status, 0);
    EXPECT_THAT(processHelp.out, HasSubstr("Usage: quenmoor-cli process [--root DIR]"));
    EXPECT_THAT(batchAlias({"--help"}).out, HasSubstr("Usage: quenmoor-batch [--root DIR]"));
}

TEST(Cli, WrongWordsEndWithStatusTwo) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"no-such-command"}, {"process", "--root"}, {"process", "--bogus"}}) {
        const ToolRun run = cli(args);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
        EXPECT_TRUE(run.out.empty());
        EXPECT_THAT(run.err, HasSubstr("Usage:"));
    }
}

TEST(Cli, ProcessMakesTheGoodRecordingsAndReportsTheRejectedOnes) {
    test::TempFolder folder;
    const std::string root = folder.path().string();
    EXPECT_EQ(cli({"process", "--root", root}).status, 0) << "an empty Waves folder is no failure";
    test::writeFile(folder.path() / "Waves" / "b good.wav",
                    test::voiceFile(test::sineSamples(16000, 220, 32000, 8000)));
    test::writeFile(folder.path() / "Waves" / "a stereo.wav",
                    test::waveFile(2, 32000, 16, std::vector<std::uint8_t>(400, 0)));

    const ToolRun run = batchAlias({"--root", root});
    EXPECT_EQ(run.status, 1);
    std::istringstream lines(run.out);
    std::string first, second, summary;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, summary);
    EXPECT_THAT(first, MatchesRegex("a stereo\\.wav\t-\t-\t[0-9]+ ms\trejected"));
    EXPECT_THAT(second, MatchesRegex("b good\\.wav\tvoice\tb good\t[0-9]+ ms\tok"));
    EXPECT_EQ(summary, "2 recordings: 1 processed, 1 rejected, 0 failed");
    EXPECT_THAT(run.err, HasSubstr("\"a stereo.wav\": incompatible .wav file"));
    EXPECT_TRUE(fs::exists(folder.path() / "Matrices" / "b good" / "b good (g).png"));
    EXPECT_TRUE(fs::exists(folder.path() / "Waves" / "a stereo.wav"));

    // Again under the same name: replaced without a question, and the line says so.
    test::writeFile(folder.path() / "Waves" / "b good.wav",
                    test::voiceFile(test::sineSamples(16000, 330, 32000, 8000)));
    fs::remove(folder.path() / "Waves" / "a stereo.wav");
    const ToolRun again = cli({"process", "--root", root});
    EXPECT_EQ(again.status, 0);
    EXPECT_THAT(again.out, HasSubstr("\tok\treplaced the voicing made before\n"));
}

TEST(Cli, ImportTakesSoundFilesInAndNamesThoseItCannot) {
    test::TempFolder folder, outside;
    const std::string root = folder.path().string();
    test::writeFile(outside.path() / "cd.wav", test::cdToneFile());
    test::writeFile(outside.path() / "voice.wav", test::voiceFile(test::sineSamples(3200, 22, 3200, 8000)));

    const ToolRun run =
        cli({"import", (outside.path() / "cd.wav").string(), (outside.path() / "voice.wav").string(),
             (outside.path() / "missing.mp3").string(), "--root", root});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("cd.wav\tcd.wav\tconverted\n"));
    EXPECT_THAT(run.out, HasSubstr("voice.wav\tvoice.wav\tcopied\n"));
    EXPECT_THAT(run.out, HasSubstr("missing.mp3\t-\tfailed\n"));
    EXPECT_THAT(run.err, HasSubstr("missing.mp3"));
    EXPECT_EQ(test::readFile(folder.path() / "Waves" / "voice.wav"),
              test::readFile(outside.path() / "voice.wav"));
    EXPECT_EQ(cli({"import", "--root", root}).status, 2);
}

} // namespace
