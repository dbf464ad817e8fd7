// The processing window's procedures without a window: the choice offered for a refused recording
// (convert, delete or keep — never a deletion without asking), sound files taken in, and the
// question before a run replaces an existing voicing.

#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/processing_window/processing_window_state.h"

#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace quenmoor;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class WindowProcedures : public ::testing::Test {
  protected:
    WindowProcedures() {
        hooks.message = [this](const std::string& m) { messages.push_back(m); };
        hooks.convertToPng = test::copyingPngConverter;
        hooks.chooseForRejected = [this](const std::string& file, const std::string& reason) {
            offered.push_back(file + ": " + reason);
            return choice;
        };
        hooks.ask = [this](const std::string& question) {
            questions.push_back(question);
            return answer;
        };
    }

    fs::path waves() const { return temp.root().waves(); }
    void add(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        test::writeFile(waves() / name, bytes);
    }
    int indexOf(const std::string& name) const {
        const auto at = std::find(state.fileEntries.begin(), state.fileEntries.end(), name);
        return at == state.fileEntries.end() ? -1 : static_cast<int>(at - state.fileEntries.begin());
    }
    void choose(const std::string& name) {
        RereadListing(state);
        CheckWave(state, indexOf(name), hooks.message);
    }
    // A voicing made before, with one file of its own.
    void oldVoicing(const std::string& name) {
        fs::create_directories(temp.root().matrices() / name);
        test::writeFile(temp.root().matrices() / name / "old.txt", {1});
    }
    bool oldVoicingStands(const std::string& name) const {
        return fs::exists(temp.root().matrices() / name / "old.txt");
    }

    test::TempRoot temp;
    ProgramState program{temp.root(), {}, {}};
    ProcessingWindowState state{program};
    ProcessingWindowHooks hooks;
    RejectionChoice choice = RejectionChoice::Keep;
    bool answer = false;
    std::vector<std::string> messages, offered, questions;
};

TEST_F(WindowProcedures, RefusedRecordingIsKeptConvertedOrDeletedAsTheUserChooses) {
    const auto cd = test::cdToneFile();
    add("cd.wav", cd);
    OpenProcessingWindow(state);

    choose("cd.wav");
    ASSERT_TRUE(state.badFile.visible);
    EXPECT_EQ(kBadFileCaption, std::string("Incompatible .wav file - click to delete."));
    choice = RejectionChoice::Keep;
    ResolveRejected(state, hooks);
    EXPECT_THAT(
        offered,
        ElementsAre(
            "cd.wav: 44100 Hz, 2 channels, 16-bit: needs mono 32000 Hz 16-bit or mono 6000 Hz 8-bit"));
    EXPECT_EQ(test::readFile(waves() / "cd.wav"), cd);
    EXPECT_FALSE(state.badFile.visible);
    EXPECT_TRUE(state.file1.enabled);
    EXPECT_TRUE(state.done.enabled);
    EXPECT_EQ(state.selectedIndex, -1);
    EXPECT_FALSE(state.sequence.enabled);

    choose("cd.wav");
    choice = RejectionChoice::Convert;
    ResolveRejected(state, hooks);
    EXPECT_EQ(test::readFile(waves() / "cd.wav"), cd);
    EXPECT_THAT(state.fileEntries, ElementsAre("cd (2).wav", "cd.wav"));
    // The converted recording is chosen, ready for "Process".
    EXPECT_EQ(state.selectedFile, "cd (2).wav");
    EXPECT_EQ(state.processing.waveKind, WaveKind::Voice);
    EXPECT_TRUE(state.sequence.enabled);
    EXPECT_FALSE(state.badFile.visible);

    choose("cd.wav");
    choice = RejectionChoice::Delete;
    ResolveRejected(state, hooks);
    EXPECT_FALSE(fs::exists(waves() / "cd.wav"));
    EXPECT_THAT(state.fileEntries, ElementsAre("cd (2).wav"));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(WindowProcedures, WithoutAnAnswerARefusedRecordingIsKept) {
    add("bad.wav", test::waveFile(2, 32000, 16, std::vector<std::uint8_t>(400, 0)));
    OpenProcessingWindow(state);
    choose("bad.wav");
    hooks.chooseForRejected = {};
    ResolveRejected(state, hooks);
    EXPECT_TRUE(fs::exists(waves() / "bad.wav"));
    EXPECT_FALSE(state.badFile.visible);
}

TEST_F(WindowProcedures, AConversionThatFailsIsToldAndTheFileStays) {
    add("junk.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'x', 'y', 'z', '!'});
    OpenProcessingWindow(state);
    choose("junk.wav");
    choice = RejectionChoice::Convert;
    ResolveRejected(state, hooks);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages.front(), HasSubstr("junk.wav"));
    EXPECT_THAT(state.fileEntries, ElementsAre("junk.wav"));
    EXPECT_TRUE(state.file1.enabled);
}

TEST_F(WindowProcedures, RecordingRefusedAtProcessGetsTheSameChoice) {
    add("take.wav", test::toneRecording());
    OpenProcessingWindow(state);
    choose("take.wav");
    ASSERT_TRUE(state.sequence.enabled);
    add("take.wav", test::cdToneFile()); // replaced behind the window's back
    choice = RejectionChoice::Keep;
    const RunOutcome outcome = Sequence(state, hooks);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(offered.size(), 1u);
    EXPECT_TRUE(fs::exists(waves() / "take.wav"));
    EXPECT_FALSE(fs::exists(temp.root().matrices() / "take"));
    EXPECT_TRUE(state.file1.enabled);
    EXPECT_TRUE(state.done.enabled);
}

TEST_F(WindowProcedures, AddedFilesBecomeRecordingsAndFailuresAreToldTogether) {
    test::TempFolder outside;
    test::writeFile(outside.path() / "song.wav", test::cdToneFile());
    test::writeFile(outside.path() / "voice.wav", test::toneRecording());
    test::writeFile(outside.path() / "notes.txt", {'h', 'i'});
    OpenProcessingWindow(state);
    const auto added = AddRecordings(
        state, {outside.path() / "song.wav", outside.path() / "voice.wav", outside.path() / "notes.txt"},
        hooks);
    EXPECT_THAT(added, ElementsAre("song.wav", "voice.wav"));
    EXPECT_THAT(state.fileEntries, ElementsAre("song.wav", "voice.wav"));
    EXPECT_EQ(checkWaveFile(waves() / "song.wav"), WaveKind::Voice);
    EXPECT_EQ(test::readFile(waves() / "voice.wav"), test::toneRecording());
    EXPECT_TRUE(state.batch.enabled);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages.front(), HasSubstr("notes.txt"));

    // Not while the list is held by a run or a rejection.
    state.file1.enabled = false;
    EXPECT_TRUE(AddRecordings(state, {outside.path() / "song.wav"}, hooks).empty());
}

TEST_F(WindowProcedures, ProcessAsksBeforeReplacingAVoicing) {
    add("Take.wav", test::toneRecording());
    oldVoicing("Take");
    OpenProcessingWindow(state);
    choose("Take.wav");

    answer = false;
    EXPECT_FALSE(Sequence(state, hooks).ok);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_THAT(questions.front(), HasSubstr("\"Take\""));
    EXPECT_TRUE(oldVoicingStands("Take"));
    EXPECT_TRUE(fs::exists(waves() / "Take.wav"));
    EXPECT_TRUE(state.sequence.enabled);

    answer = true;
    EXPECT_TRUE(Sequence(state, hooks).ok);
    EXPECT_FALSE(oldVoicingStands("Take"));
    EXPECT_TRUE(fs::exists(temp.root().matrices() / "Take" / "Take.vec"));
}

TEST_F(WindowProcedures, BatchAsksOnceForAllTheVoicingsItWouldReplace) {
    for (const char* name : {"A.wav", "B.wav", "New.wav"}) add(name, test::toneRecording());
    oldVoicing("A");
    oldVoicing("B");
    OpenProcessingWindow(state);

    answer = false;
    const auto items = Batch(state, hooks);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_THAT(questions.front(), HasSubstr("2 voicings exist"));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].result, BatchResult::Kept);
    EXPECT_EQ(items[1].result, BatchResult::Kept);
    EXPECT_EQ(items[2].result, BatchResult::Processed);
    EXPECT_FALSE(items[2].replaced);
    EXPECT_TRUE(oldVoicingStands("A"));
    EXPECT_TRUE(oldVoicingStands("B"));
    EXPECT_THAT(state.fileEntries, ElementsAre("A.wav", "B.wav"));

    answer = true;
    const auto again = Batch(state, hooks);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_TRUE(again[0].replaced && again[1].replaced);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_FALSE(oldVoicingStands("A"));
    EXPECT_TRUE(state.fileEntries.empty());
}

} // namespace
