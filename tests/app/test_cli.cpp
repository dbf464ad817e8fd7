// quenmoor-cli and its alias quenmoor-batch: the dispatch, the help texts, and "process" on a root
// folder with a good, a rejected, a silent and no recording, with its output lines and exit codes,
// "import" of sound files, and "rename" and "delete" of voicings.

#include "cli_run.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/run_lock.h"
#include "quenmoor/version/program_version.h"

#include "test_support.h"
#include "unprivileged_child.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace quenmoor;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

namespace {

using test::cli;
using test::ToolRun;

// Passing "quenmoor-batch" as the program name makes usage and output speak as the alias while
// running the "process" command.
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
    // Two spaces part every name from its summary, however long the name.
    for (const cli::Command& command : cli::commands())
        EXPECT_THAT(help.out, HasSubstr("\n  " + std::string(command.name) + "  ")) << command.name;
    const ToolRun processHelp = cli({"process", "--help"});
    EXPECT_EQ(processHelp.status, 0);
    EXPECT_THAT(processHelp.out, HasSubstr("Usage: quenmoor-cli process [--root DIR]"));
    EXPECT_THAT(batchAlias({"--help"}).out, HasSubstr("Usage: quenmoor-batch [--root DIR]"));
}

TEST(Cli, VersionNamesTheProjectVersionAndTheCommit) {
    std::ostringstream out, err;
    EXPECT_EQ(cli::runBatchAlias({"--version"}, out, err), 0);
    // The commit part is optional in the pattern, since a build outside a clone has no commit to
    // name.
    EXPECT_THAT(out.str(), MatchesRegex(R"(quenmoor-batch [0-9]+\.[0-9]+( \(commit [0-9a-f]+\))?
)"));
    const ToolRun version = cli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, versionLine("quenmoor-cli") + "\n");
    // Built in a clone, the commit is the one checked out.
    const fs::path git = fs::path(QUENMOOR_SOURCE_DIR) / ".git";
    if (fs::exists(git)) EXPECT_THAT(version.out, HasSubstr("(commit "));
}

TEST(Cli, WrongWordsEndWithStatusTwo) {
    // Each set is a usage error: no command, an unknown one, a missing or bad option value, a job
    // count of 0 or "2x", or import without files. All must end with status 2, nothing on stdout
    // and usage on stderr.
    for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                  {"no-such-command"},
                                                                  {"process", "--root"},
                                                                  {"process", "--bogus"},
                                                                  {"process", "--jobs"},
                                                                  {"process", "--jobs", "0"},
                                                                  {"process", "--jobs", "2x"},
                                                                  {"import"},
                                                                  {"import", "a.wav", "--bogus"}}) {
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
    // A stereo file, which the process command rejects.
    test::writeFile(folder.path() / "Waves" / "a stereo.wav",
                    test::waveFile(2, 32000, 16, std::vector<std::uint8_t>(400, 0)));

    const ToolRun run = batchAlias({"--root", root});
    // Status 1 means at least one recording was rejected even though another was processed.
    EXPECT_EQ(run.status, 1);
    std::istringstream lines(run.out);
    std::string first, second, summary;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, summary);
    // The fields are tab-separated: file, kind, voicing, time and result, with "-" where there is
    // none. Lines come in name order, so "a stereo" precedes "b good".
    EXPECT_THAT(first, MatchesRegex("a stereo\\.wav\t-\t-\t[0-9]+ ms\trejected"));
    // A voicing made names its sung pitch: the recording is a tone at 220 Hz.
    EXPECT_THAT(second, MatchesRegex("b good\\.wav\tvoice\tb good\t[0-9]+ ms\tok \u00B7 A3 [^\t]+ \u00A2"));
    EXPECT_EQ(summary, "2 recordings: 1 processed, 1 rejected, 0 failed");
    EXPECT_THAT(run.err, HasSubstr("\"a stereo.wav\": incompatible .wav file"));
    // The (g).png in the voicing folder shows that the full set of voicing files was written.
    EXPECT_TRUE(fs::exists(folder.path() / "Matrices" / "b good" / "b good (g).png"));
    // A rejected recording stays in Waves.
    EXPECT_TRUE(fs::exists(folder.path() / "Waves" / "a stereo.wav"));

    // Again under the same name: replaced without a question, as scripts expect, and the line says so.
    test::writeFile(folder.path() / "Waves" / "b good.wav", test::toneRecording());
    fs::remove(folder.path() / "Waves" / "a stereo.wav");
    // Running with two jobs changes neither the line format nor the outcome.
    const ToolRun again = cli({"process", "--root", root, "--jobs", "2"});
    EXPECT_EQ(again.status, 0);
    EXPECT_THAT(
        again.out,
        MatchesRegex("b good\\.wav\tvoice\tb good\t[0-9]+ ms\tok \u00B7 A3 [^\t]+\treplaced the voicing made "
                     "before\n1 recording: 1 processed, 0 rejected, 0 failed\n"));
}

// A digitally silent recording is refused with the message the processing window gives, and no
// voicing is made of it.
TEST(Cli, ProcessRefusesASilentRecordingAsTheWindowDoes) {
    test::TempFolder folder;
    fs::create_directories(folder.path() / "Waves");
    test::writeFile(folder.path() / "Waves" / "hush.wav",
                    test::voiceFile(std::vector<std::int16_t>(32000, 0)));
    const ToolRun run = cli({"process", "--root", folder.path().string()});
    EXPECT_EQ(run.status, 1);
    // The kind is still known ("voice"), but no voicing name is given because none was made.
    EXPECT_THAT(run.out, MatchesRegex("hush\\.wav\tvoice\t-\t[0-9]+ ms\trejected\n.*"));
    EXPECT_THAT(run.err, HasSubstr("\"hush.wav\" was not processed: it is silent."));
    EXPECT_FALSE(fs::exists(folder.path() / "Matrices" / "hush"));
    EXPECT_TRUE(fs::exists(folder.path() / "Waves" / "hush.wav"));
}

// The same rules as the catalogue's menu; a refused rename or delete leaves the voicing whole.
TEST(Cli, RenameAndDeleteAVoicing) {
    test::TempRoot temp;
    const std::string root = temp.root().root.string();
    const fs::path matrices = temp.root().matrices();
    fs::create_directories(matrices / "take");
    test::writeFile(matrices / "take" / "take.vec", {1, 2});
    test::writeFile(matrices / "take" / "take (a).png", {3});

    // A refused rename returns 1 and leaves the voicing folder and its files as they were.
    const ToolRun refused = cli({"rename", "take", "take.2", "--root", root});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("cannot hold any of"));
    EXPECT_EQ(test::readFile(matrices / "take" / "take.vec"), (std::vector<std::uint8_t>{1, 2}));
    // A missing new name is a usage error, status 2, not a refused rename.
    EXPECT_EQ(cli({"rename", "take", "--root", root}).status, 2);

    // The rename moves the folder and renames each file inside after the new name.
    const ToolRun renamed = cli({"rename", "take", "Low C", "--root", root});
    EXPECT_EQ(renamed.status, 0) << renamed.err;
    EXPECT_EQ(test::readFile(matrices / "Low C" / "Low C.vec"), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(test::readFile(matrices / "Low C" / "Low C (a).png"), (std::vector<std::uint8_t>{3}));
    EXPECT_FALSE(fs::exists(matrices / "take"));

    EXPECT_EQ(cli({"delete", "missing", "--root", root}).status, 1);
    // The desktop's trash of a home of the test's own, whose data folder does not exist yet.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer getenv returned.
    const std::string kept = dataHome ? dataHome : "";
    const fs::path share = temp.root().root / "home" / "share";
    // Pointing XDG_DATA_HOME at a folder under the temporary root sends the trashed voicing there,
    // following the freedesktop trash layout, instead of into the user's real trash.
    setenv("XDG_DATA_HOME", share.c_str(), 1);
    const ToolRun deleted = cli({"delete", "Low C", "--root", root});
    // The environment is restored right after the call, before any check, so later tests see the
    // original value.
    if (dataHome)
        setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(deleted.status, 0) << deleted.err;
    EXPECT_EQ(deleted.out, "Low C\ttrashed\n");
    EXPECT_FALSE(fs::exists(matrices / "Low C"));
    EXPECT_TRUE(fs::exists(share / "Trash" / "files" / "Low C" / "Low C.vec"));
}

TEST(Cli, ImportTakesSoundFilesInAndNamesThoseItCannot) {
    test::TempFolder folder, outside;
    const std::string root = folder.path().string();
    test::writeFile(outside.path() / "cd.wav", test::cdToneFile());
    test::writeFile(outside.path() / "voice.wav", test::toneRecording());

    const ToolRun run =
        cli({"import", (outside.path() / "cd.wav").string(), (outside.path() / "voice.wav").string(),
             (outside.path() / "missing.mp3").string(), "--root", root});
    // Status 1 comes from the one file that could not be imported; the two others still succeed.
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("cd.wav\tcd.wav\tconverted\n"));
    EXPECT_THAT(run.out, HasSubstr("voice.wav\tvoice.wav\tcopied\n"));
    EXPECT_THAT(run.out, HasSubstr("missing.mp3\t-\tfailed\n"));
    EXPECT_THAT(run.err, HasSubstr("missing.mp3"));
    EXPECT_EQ(test::readFile(folder.path() / "Waves" / "voice.wav"), test::toneRecording());
    // Importing never changes the source file, even when it converts it.
    EXPECT_EQ(test::readFile(outside.path() / "cd.wav"), test::cdToneFile());

    // The same file again gets a name of its own, and the converted one processes.
    EXPECT_THAT(cli({"import", (outside.path() / "cd.wav").string(), "--root", root}).out,
                HasSubstr("cd.wav\tcd (2).wav\tconverted\n"));
    EXPECT_EQ(cli({"process", "--root", root}).status, 0);
    EXPECT_TRUE(fs::exists(folder.path() / "Matrices" / "cd (2)" / "cd (2) (g).png"));
}

// Names with tabs and line breaks keep every line to its fields.
TEST(Cli, TabsAndLineBreaksInNamesAreEscapedInTheLines) {
    test::TempFolder folder, outside;
    const std::string root = folder.path().string();
    const fs::path odd = outside.path() / "two\tparts\nand\\more.wav";
    test::writeFile(odd, test::toneRecording());

    const ToolRun imported = cli({"import", odd.string(), "--root", root});
    EXPECT_EQ(imported.status, 0) << imported.err;
    // Tab, newline and backslash are written as \t, \n and \\, so each record stays on one line
    // with its fields apart.
    EXPECT_THAT(imported.out,
                HasSubstr("two\\tparts\\nand\\\\more.wav\ttwo\\tparts\\nand\\\\more.wav\tcopied\n"));

    const ToolRun processed = cli({"process", "--root", root});
    EXPECT_EQ(processed.status, 0) << processed.err;
    // The voicing name keeps the tab and newline, escaped in the line, but drops the backslash:
    // "andmore".
    EXPECT_THAT(processed.out, HasSubstr("two\\tparts\\nand\\\\more.wav\tvoice\ttwo\\tparts\\nandmore\t"));
}

TEST(Cli, ProcessSaysWhenItCannotListTheWavesFolderAndEndsWithStatusOne) {
    test::TempFolder folder;
    const std::string root = folder.path().string();
    // The first run sets up the root's folders, which the permission changes below need.
    ASSERT_EQ(cli({"process", "--root", root}).status, 0);
    // The child may use everything of the root, but the Waves folder it can only pass through.
    fs::permissions(folder.path(), fs::perms::all);
    for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
        fs::permissions(entry.path(), fs::perms::all);
    // Waves keeps its execute bits but loses all read bits, so the listing fails.
    fs::permissions(folder.path() / "Waves",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::remove);
    // 0 when the tool said why and ended with 1, else 10 + its status.
    const std::optional<int> result = test::runUnprivileged([&] {
        const ToolRun run = cli({"process", "--root", root});
        const bool said = run.err.find("Could not list the folder") != std::string::npos;
        return run.status == 1 && said ? 0 : 10 + run.status;
    });
    // Full owner permissions come back before any skip or check, so the temporary folder can be
    // removed.
    fs::permissions(folder.path() / "Waves", fs::perms::owner_all);
    if (!result) GTEST_SKIP() << "no unprivileged process could be started";
    EXPECT_EQ(*result, 0);
}

TEST(Cli, ProcessMakesTheSameVoicingsOnOneJobAndOnSeveral) {
    // The generator runs on from one recording to the next, so any change in the order of its
    // draws changes the later voicings.
    std::map<std::string, std::vector<std::uint8_t>> oneJob;
    // Each job count runs on a fresh root with the same ten recordings, and the results are
    // compared with the one-job run.
    for (const char* jobs : {"1", "2", "3"}) {
        test::TempFolder folder;
        fs::create_directories(folder.path() / "Waves");
        for (int k = 0; k < 10; ++k)
            test::writeFile(folder.path() / "Waves" / ("take " + std::to_string(k) + ".wav"),
                            test::voiceFile(test::sineSamples(8000, 40 + 9 * k, 32000, 3000 + 500 * k)));
        std::ostringstream out, err;
        const int status =
            cli::runCli({"process", "--root", folder.path().string(), "--jobs", jobs}, out, err);
        ASSERT_EQ(status, 0) << err.str();
        EXPECT_THAT(out.str(), HasSubstr("10 recordings: 10 processed, 0 rejected, 0 failed"));
        // runCli without the terminal flag must print no carriage returns.
        EXPECT_THAT(out.str(), ::testing::Not(HasSubstr("\r"))) << "no progress line off a terminal";

        auto files = test::filesUnder(folder.path() / "Matrices");
        for (auto& [name, bytes] : test::filesUnder(folder.path() / "Waves" / "Completed"))
            files["Completed/" + name] = bytes;
        // The count is 130: 12 files in each of the ten voicing folders, plus the ten recordings
        // moved into Waves/Completed.
        EXPECT_EQ(files.size(), 10u * 12 + 10);
        // The first pass, --jobs 1, provides the reference the later passes must match byte for
        // byte.
        if (oneJob.empty())
            oneJob = std::move(files);
        else
            EXPECT_TRUE(files == oneJob) << "--jobs " << jobs << " made other files than --jobs 1";
    }
}

TEST(Cli, ProcessShowsItsProgressOnATerminal) {
    test::TempFolder folder;
    fs::create_directories(folder.path() / "Waves");
    test::writeFile(folder.path() / "Waves" / "one.wav",
                    test::voiceFile(test::sineSamples(8000, 220, 32000, 8000)));
    std::ostringstream out, err;
    // The fourth argument marks output as a terminal, which turns on the progress line.
    ASSERT_EQ(cli::runCli({"process", "--root", folder.path().string()}, out, err, true), 0) << err.str();
    // Each progress update starts with a carriage return and the ANSI erase-to-end-of-line
    // sequence, then the count.
    EXPECT_THAT(out.str(), HasSubstr("\r\033[K1/1 recordings, "));
    EXPECT_THAT(out.str(), MatchesRegex("(.|\n)*one\\.wav\tvoice\tone\t[0-9]+ ms\tok [^\t\n]+\n(.|\n)*"));
}

// A batch while another process works in the same root folder: it waits, then stops, naming the
// other, and touches nothing.
TEST(Cli, ProcessRefusesARootAnotherRunHolds) {
    test::TempRoot temp;
    const auto recording = test::voiceFile(test::sineSamples(16000, 220, 32000, 8000));
    test::writeFile(temp.root().waves() / "take.wav", recording);
    int held[2], done[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(done), 0);
    // The child takes the run lock without waiting, signals through the held pipe and blocks on
    // the done pipe until the parent's run has finished.
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const RunLock lock(temp.root(), std::chrono::milliseconds(0));
        const char signal = 1;
        [[maybe_unused]] const ssize_t sent = ::write(held[1], &signal, 1);
        char ignored;
        [[maybe_unused]] const ssize_t got = ::read(done[0], &ignored, 1);
        ::_exit(0);
    }
    char signal = 0;
    // Reading the signal ensures the lock is held before the tool runs.
    ASSERT_EQ(::read(held[0], &signal, 1), 1);
    const ToolRun run = cli({"process", "--root", temp.root().root.string()});
    // The child is released only after the run, then reaped with waitpid, which also lets its lock
    // go.
    ASSERT_EQ(::write(done[1], &signal, 1), 1);
    ::waitpid(holder, nullptr, 0);
    for (int fd : {held[0], held[1], done[0], done[1]}) ::close(fd);

    EXPECT_EQ(run.status, 2);
    // The refusal names the holder by its process id.
    EXPECT_THAT(run.err, HasSubstr("process " + std::to_string(holder)));
    EXPECT_EQ(test::readFile(temp.root().waves() / "take.wav"), recording);
    // Neither the recording nor Matrices was touched, so the lock is checked before any work.
    EXPECT_TRUE(listSubfolders(temp.root().matrices()).empty());
}

} // namespace
