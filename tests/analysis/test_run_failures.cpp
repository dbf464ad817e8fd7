// Runs that fail part-way, or meet another run: a voicing appears whole or not at all, and an
// earlier voicing of the same name outlives every failed run byte for byte.

#include "quenmoor/analysis/processing_run.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/analysis/voicing_folder.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/installed_layout.h"
#include "quenmoor/platform/run_lock.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

using FolderContents = std::map<std::string, std::vector<std::uint8_t>>;

bool mentions(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Every file of a folder with its bytes; a missing folder is empty.
FolderContents contentsOf(const fs::path& folder) {
    FolderContents contents;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        contents[it->path().filename().string()] = test::readFile(it->path());
    return contents;
}

// The dot-folders a run may leave in Matrices.
std::vector<std::string> hiddenFoldersIn(const fs::path& matrices) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(matrices))
        if (e.is_directory() && e.path().filename().string().front() == '.')
            names.push_back(e.path().filename().string());
    return names;
}

std::vector<std::string> copyingConverter(const std::vector<PngConversion>& conversions) {
    for (const auto& c : conversions) fs::copy_file(c.bitmap, c.png, fs::copy_options::overwrite_existing);
    return std::vector<std::string>(conversions.size());
}

std::vector<std::uint8_t> recordingOf(double cycles) {
    return test::voiceFile(test::sineSamples(40000, cycles, 32768, 15000));
}

// One processing run on a root folder, as the batch tool makes it.
struct BatchRun {
    explicit BatchRun(const RootFolder& root) : program{root, {}, {}} {
        BuildChartTables(state);
        hooks.message = [this](const std::string& m) { messages.push_back(m); };
        hooks.convertToPng = copyingConverter;
    }
    RunOutcome process(const std::string& file) {
        state.recordingFile = file;
        state.waveKind = checkWaveFile(program.root.waves() / file);
        clearWorkingSurfaces(state);
        return runProcessing(state, hooks);
    }

    ProgramState program;
    ProcessingState state{program};
    ProcessingHooks hooks;
    std::vector<std::string> messages;
};

// A root holding the complete voicing "Take" made from one recording, and a second, different
// recording of the same voicing name waiting in Waves.
class FailedRun : public ::testing::Test {
  protected:
    void SetUp() override { makeOldVoicing(temp.root()); }

    void makeOldVoicing(const RootFolder& root) {
        test::writeFile(root.waves() / "Take.wav", recordingOf(1000.25));
        const RunOutcome first = BatchRun(root).process("Take.wav");
        ASSERT_TRUE(first.ok) << first.message;
        old = contentsOf(root.matrices() / "Take");
        ASSERT_EQ(old.size(), 12u);
        test::writeFile(root.waves() / "Take.wav", recordingOf(3000.5));
    }

    // What every failed run must leave: the old voicing as it was, nothing half-made, the
    // recording still waiting, and a message that says so.
    void expectOldVoicingKept(const RootFolder& root, const RunOutcome& outcome, bool recordingStays = true) {
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(contentsOf(root.matrices() / "Take") == old) << outcome.message;
        EXPECT_TRUE(hiddenFoldersIn(root.matrices()).empty());
        EXPECT_EQ(fs::exists(root.waves() / "Take.wav"), recordingStays);
        EXPECT_TRUE(mentions(outcome.message, "The earlier voicing \"Take\" was kept as it was"))
            << outcome.message;
        EXPECT_FALSE(mentions(outcome.message, "incomplete")) << outcome.message;
    }

    test::TempRoot temp;
    FolderContents old;
};

} // namespace

TEST_F(FailedRun, ARecordingDeletedMidRunKeepsTheOldVoicing) {
    BatchRun run(temp.root());
    const fs::path recording = temp.root().waves() / "Take.wav";
    // Gone once the pictures are drawn, before the recording is moved into Completed.
    run.hooks.yield = [&] {
        if (fs::exists(run.state.files().bitmap('g'))) fs::remove(recording);
    };
    const RunOutcome outcome = run.process("Take.wav");
    expectOldVoicingKept(temp.root(), outcome, false);
    // Completed still holds the recording of the earlier voicing, and nothing half-copied.
    EXPECT_EQ(test::readFile(temp.root().completed() / "Take.wav"), recordingOf(1000.25));
    EXPECT_EQ(contentsOf(temp.root().completed()).size(), 1u);
}

TEST_F(FailedRun, ATemplateThatCannotBeMadeRightStopsTheRunBeforeAnythingIsTouched) {
    const fs::path voicingTemplate = temp.root().source() / "(silence32k).wav";
    fs::remove(voicingTemplate);
    fs::create_directory(voicingTemplate); // cannot be replaced by a file
    BatchRun run(temp.root());
    const RunOutcome outcome = run.process("Take.wav");
    expectOldVoicingKept(temp.root(), outcome);
    EXPECT_TRUE(mentions(outcome.message, voicingTemplate.string())) << outcome.message;
}

TEST_F(FailedRun, ADamagedTemplateIsRewrittenBeforeTheRunUsesIt) {
    const fs::path voicingTemplate = temp.root().source() / "(silence32k).wav";
    const auto good = test::readFile(voicingTemplate);
    for (std::size_t size : {0, 30, 50000}) {
        auto damaged = good;
        damaged.resize(size);
        test::writeFile(voicingTemplate, damaged);
        test::writeFile(temp.root().waves() / "Take.wav", recordingOf(3000.5));
        const RunOutcome outcome = BatchRun(temp.root()).process("Take.wav");
        ASSERT_TRUE(outcome.ok) << outcome.message;
        const auto made = test::readFile(temp.root().matrices() / "Take" / "Take.wav");
        ASSERT_EQ(made.size(), good.size()) << size;
        EXPECT_TRUE(std::equal(good.begin(), good.begin() + 44, made.begin())) << size;
    }
}

// As the unprivileged user, whom permission bits stop: an unreadable template, a read-only
// Matrices folder and a read-only voicing folder each end the run with the old voicing whole.
TEST_F(FailedRun, PermissionsThatStopTheRunKeepTheOldVoicing) {
    struct Case {
        const char* what;
        fs::path path;
        fs::perms perms;
    };
    const Case cases[] = {
        {"unreadable template", temp.root().source() / "(silence32k).wav", fs::perms::none},
        {"read-only Matrices", temp.root().matrices(), fs::perms::owner_read | fs::perms::owner_exec},
        {"read-only voicing folder", temp.root().matrices() / "Take",
         fs::perms::owner_read | fs::perms::owner_exec},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = fs::status(c.path).permissions();
        fs::permissions(c.path, c.perms);
        std::string why;
        const std::optional<std::string> message = test::runAsNobody(
            temp.root().root, [&] { return BatchRun(temp.root()).process("Take.wav").message; }, &why);
        fs::permissions(c.path, before);
        if (!message) GTEST_SKIP() << why;
        expectOldVoicingKept(temp.root(), RunOutcome{false, "Take", *message});
    }
}

TEST_F(FailedRun, AFullDiskAtAnyPointKeepsTheOldVoicing) {
    test::SmallDisk disk(24 << 20);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const RootFolder root{disk.path() / "root"};
    ensureInstalledLayout(root);
    makeOldVoicing(root);
    // Room for the template copy, part of the data files, part of the pictures, part of the PNGs.
    for (std::uint64_t room : {32 << 10, 400 << 10, 1 << 20, 2500 << 10, 4 << 20}) {
        SCOPED_TRACE(room);
        disk.fillLeaving(room);
        const RunOutcome outcome = BatchRun(root).process("Take.wav");
        disk.removeFiller();
        expectOldVoicingKept(root, outcome);
    }
}

// A name that fits the recording but not its pictures ("name (a).png" is four bytes longer than
// "name.wav"): the run fails where the first picture is saved, and leaves nothing half-made.
TEST(FailedRunNames, ANameTooLongForThePicturesLeavesNoHalfMadeVoicing) {
    test::TempRoot temp;
    const std::string file = std::string(251, 'n') + ".wav";
    test::writeFile(temp.root().waves() / file, recordingOf(1000.25));
    const RunOutcome outcome = BatchRun(temp.root()).process(file);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(mentions(outcome.message, "No voicing")) << outcome.message;
    EXPECT_TRUE(fs::is_empty(temp.root().matrices()));
    EXPECT_TRUE(fs::exists(temp.root().waves() / file));
}

// Two runs on one root at the same time, from two processes, making the same voicing name from
// different recordings: the second waits for the first and, while it still runs, refuses, naming
// it. The voicing in the end is whole: exactly one run's files.
TEST(ConcurrentRuns, ASecondRunRefusesAndNeverMixesItsFilesIntoTheFirst) {
    // What each recording makes alone.
    FolderContents alone[2];
    const std::string files[2] = {"x.wav", "x..wav"};
    for (int i = 0; i < 2; ++i) {
        test::TempRoot single;
        test::writeFile(single.root().waves() / files[i], recordingOf(i == 0 ? 1000.25 : 3000.5));
        ASSERT_TRUE(BatchRun(single.root()).process(files[i]).ok);
        alone[i] = contentsOf(single.root().matrices() / "x");
    }

    test::TempRoot temp;
    test::writeFile(temp.root().waves() / files[0], recordingOf(1000.25));
    test::writeFile(temp.root().waves() / files[1], recordingOf(3000.5));
    int midRun[2], goOn[2];
    ASSERT_EQ(::pipe(midRun), 0);
    ASSERT_EQ(::pipe(goOn), 0);
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        // The first run pauses once its spectrum is written until the second run has had its go.
        BatchRun run(temp.root());
        bool paused = false;
        run.hooks.yield = [&] {
            if (paused || !fs::exists(run.state.files().spectrum())) return;
            paused = true;
            const char signal = 1;
            [[maybe_unused]] const ssize_t sent = ::write(midRun[1], &signal, 1);
            pollfd wait{goOn[0], POLLIN, 0};
            ::poll(&wait, 1, 30000);
        };
        ::_exit(run.process(files[0]).ok ? 0 : 1);
    }
    char signal = 0;
    pollfd wait{midRun[0], POLLIN, 0};
    ASSERT_EQ(::poll(&wait, 1, 30000), 1) << "the first run never got going";
    ASSERT_EQ(::read(midRun[0], &signal, 1), 1);

    BatchRun second(temp.root());
    second.hooks.runLockWait = std::chrono::milliseconds(300);
    const RunOutcome outcome = second.process(files[1]);
    ASSERT_EQ(::write(goOn[1], &signal, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    for (int fd : {midRun[0], midRun[1], goOn[0], goOn[1]}) ::close(fd);

    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(mentions(outcome.message, "process " + std::to_string(first))) << outcome.message;
    EXPECT_TRUE(fs::exists(temp.root().waves() / files[1]));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(contentsOf(temp.root().matrices() / "x") == alone[0]);
}

TEST(ConcurrentRuns, TheLockNestsWithinAProcessAndIsFreeAgainAfterwards) {
    test::TempRoot temp;
    {
        const RunLock batch(temp.root(), std::chrono::milliseconds(0));
        const RunLock run(temp.root(), std::chrono::milliseconds(0));
        EXPECT_NE(test::readFile(runLockFile(temp.root())).size(), 0u);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            const RunLock other(temp.root(), std::chrono::milliseconds(0));
            ::_exit(0);
        } catch (...) {
            ::_exit(1);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A lock file that is a link or no plain file is refused, and whatever it points at is untouched.
TEST(ConcurrentRuns, ALockFileThatIsNoPlainFileIsRefusedAndNothingOutsideIsWritten) {
    for (const char* kind : {"link", "folder", "pipe"}) {
        SCOPED_TRACE(kind);
        test::TempRoot temp;
        test::TempFolder outside;
        const fs::path target = outside.path() / "precious.txt";
        test::writeFile(target, {'k', 'e', 'e', 'p'});
        const fs::path lock = runLockFile(temp.root());
        if (std::string(kind) == "link") fs::create_symlink(target, lock);
        if (std::string(kind) == "folder") fs::create_directory(lock);
        if (std::string(kind) == "pipe") ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0);
        test::writeFile(temp.root().waves() / "Take.wav", recordingOf(1000.25));

        const RunOutcome outcome = BatchRun(temp.root()).process("Take.wav");

        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(mentions(outcome.message, "not a plain file")) << outcome.message;
        EXPECT_EQ(test::readFile(target), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
        EXPECT_TRUE(fs::exists(temp.root().waves() / "Take.wav"));
        EXPECT_TRUE(fs::is_empty(temp.root().matrices()));
    }
}

// Runs killed between the two renames of their commits left two voicings moved aside: "Other" with
// its name free, "Third" with its new folder in place. Any run, and every start, puts "Other" back
// and removes what "Third" replaced.
TEST(HalfFinishedSwaps, EveryRunAndEveryStartRepairsThemWhateverTheirVoicing) {
    for (const bool atStart : {false, true}) {
        SCOPED_TRACE(atStart ? "at start" : "before a run");
        test::TempRoot temp;
        const RootFolder& root = temp.root();
        for (const char* name : {"Other", "Third"}) {
            test::writeFile(root.waves() / (std::string(name) + ".wav"), recordingOf(1000.25));
            ASSERT_TRUE(BatchRun(root).process(std::string(name) + ".wav").ok);
        }
        for (const char* name : {"Other", "Third"})
            fs::rename(root.matrices() / name, replacedFolderOf(root, name));
        const FolderContents other = contentsOf(replacedFolderOf(root, "Other"));
        fs::create_directory(root.matrices() / "Third");
        test::writeFile(root.matrices() / "Third" / "Third.vec", {1});

        if (atStart) {
            RepairRootFolder(root);
        } else {
            test::writeFile(root.waves() / "Take.wav", recordingOf(3000.5));
            ASSERT_TRUE(BatchRun(root).process("Take.wav").ok);
        }

        EXPECT_TRUE(contentsOf(root.matrices() / "Other") == other);
        EXPECT_EQ(test::readFile(root.matrices() / "Third" / "Third.vec"), std::vector<std::uint8_t>{1});
        EXPECT_TRUE(hiddenFoldersIn(root.matrices()).empty());
    }
}
