// The processing window's procedures without a window: the choice offered for a refused recording
// (convert, delete or keep — never a deletion without asking), sound files taken in, and the
// question before a run or a batch replaces an existing voicing.

#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/processing_window/processing_window_state.h"

#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using namespace quenmoor;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class WindowProcedures : public ::testing::Test {
  protected:
    // The chooser and question hooks answer from the `choice` and `answer` fields, so a test sets
    // those before each call, while `offered` and `questions` keep what was put to the user.
    WindowProcedures() {
        hooks.message = [this](const std::string& m) { messages.push_back(m); };
        hooks.convertToPng = test::copyingPngConverter;
        hooks.chooseForRejected = [this](const RefusedRecording& refused) {
            offered.push_back(refused);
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
    // The listing is reread first, so a file written since the last read is found; the ASSERT here
    // ends only this helper, and the calling test goes on.
    void choose(const std::string& name) {
        RereadListing(state);
        const auto at = std::find(state.fileEntries.begin(), state.fileEntries.end(), name);
        ASSERT_NE(at, state.fileEntries.end()) << name;
        // CheckWave takes the index in `fileEntries`, and anything it has to report goes through
        // the message hook.
        CheckWave(state, static_cast<int>(at - state.fileEntries.begin()), hooks.message);
    }
    // A voicing made before, with one file of its own.
    void oldVoicing(const std::string& name) {
        // The voicing's own file, old.txt, is the sign checked by oldVoicingStands: a replaced
        // voicing folder no longer holds it.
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
    std::vector<std::string> messages, questions;
    std::vector<RefusedRecording> offered;
};

TEST_F(WindowProcedures, RefusedRecordingIsKeptConvertedOrDeletedAsTheUserChooses) {
    const auto cd = test::cdToneFile();
    add("cd.wav", cd);
    // cdToneFile is refused when chosen because it is 44100 Hz stereo, as the offered reason below
    // spells out.
    OpenProcessingWindow(state);

    choose("cd.wav");
    ASSERT_TRUE(state.badFile.visible);
    choice = RejectionChoice::Keep;
    // Keep leaves the bytes untouched, hides the panel, clears the selection to -1 and leaves
    // "Process" disabled, with the list and Done usable again.
    ResolveRejected(state, hooks);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].file, "cd.wav");
    EXPECT_EQ(offered[0].reason,
              "44100 Hz, 2 channels, 16-bit: needs mono 32000 Hz 16-bit or mono 6000 Hz 8-bit");
    EXPECT_TRUE(offered[0].convertible);
    EXPECT_EQ(test::readFile(waves() / "cd.wav"), cd);
    EXPECT_FALSE(state.badFile.visible);
    EXPECT_TRUE(state.file1.enabled && state.done.enabled);
    EXPECT_EQ(state.selectedIndex, -1);
    EXPECT_FALSE(state.sequence.enabled);

    // Converted: the copy is chosen, ready for "Process", and the original leaves the waiting list
    // for Waves/Originals, never over a file kept there before.
    const fs::path originals = waves() / kOriginalsFolder;
    // A file named cd.wav already kept in Originals, with the single byte 7, forces a new name:
    // the converted copy becomes "cd (2).wav" in Waves, and the original moves to Originals under
    // that same name, leaving the earlier file as it was.
    fs::create_directories(originals);
    test::writeFile(originals / "cd.wav", {7});
    choose("cd.wav");
    choice = RejectionChoice::Convert;
    ResolveRejected(state, hooks);
    EXPECT_THAT(state.fileEntries, ElementsAre("cd (2).wav"));
    EXPECT_EQ(test::readFile(originals / "cd (2).wav"), cd);
    EXPECT_EQ(test::readFile(originals / "cd.wav"), std::vector<std::uint8_t>{7});
    // The status names both the copy and the path where the original now lies.
    EXPECT_THAT(state.status, HasSubstr("Converted to \"cd (2).wav\""));
    EXPECT_THAT(state.status, HasSubstr((originals / "cd (2).wav").string()));
    EXPECT_EQ(state.selectedFile, "cd (2).wav");
    // The converted copy is checked right away and found to be a Voice recording, so "Process" is
    // enabled without choosing again.
    EXPECT_EQ(state.processing.waveKind, WaveKind::Voice);
    EXPECT_TRUE(state.sequence.enabled);
    EXPECT_FALSE(state.badFile.visible);

    // A fresh cd.wav is chosen and deleted, which removes it from disk and leaves only the
    // converted copy waiting.
    add("cd.wav", cd);
    choose("cd.wav");
    choice = RejectionChoice::Delete;
    ResolveRejected(state, hooks);
    EXPECT_FALSE(fs::exists(waves() / "cd.wav"));
    EXPECT_THAT(state.fileEntries, ElementsAre("cd (2).wav"));
    EXPECT_TRUE(state.file1.enabled && state.done.enabled);
    // The streamed text is built only when the check fails, that is when `messages` holds
    // something to show.
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(WindowProcedures, AConversionThatFailsIsToldAndTheFileStays) {
    // A RIFF/WAVE header with a zero size followed by four stray bytes cannot be converted, so
    // Convert ends in one message naming the file, the file stays listed and the controls come
    // back.
    add("junk.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'x', 'y', 'z', '!'});
    OpenProcessingWindow(state);
    choose("junk.wav");
    choice = RejectionChoice::Convert;
    ResolveRejected(state, hooks);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages.front(), HasSubstr("junk.wav"));
    EXPECT_THAT(state.fileEntries, ElementsAre("junk.wav"));
    EXPECT_TRUE(state.file1.enabled && state.done.enabled);
}

TEST_F(WindowProcedures, RecordingRefusedAtProcessGetsTheSameChoice) {
    const struct {
        const char* file;
        // Choosing happens while the file still holds a good tone recording; it is overwritten
        // with these bytes only afterwards, so the refusal is met by Sequence and not by
        // CheckWave.
        std::vector<std::uint8_t> atProcess; // what the file holds when "Process" is clicked
        RejectionChoice choice;
        bool convertible;
        std::vector<std::string> listedAfter;
    } cases[] = {
        // Replaced by a stereo file behind the window's back since it was chosen.
        {"take.wav", test::cdToneFile(), RejectionChoice::Keep, true, {"take.wav"}},
        // Accepted by the file check, but its name leaves no voicing name: a copy gets one.
        {",.wav", test::toneRecording(), RejectionChoice::Convert, true, {", (2).wav"}},
        // A header and nothing else: no copy could be processed.
        {"empty.wav", test::voiceFile({}), RejectionChoice::Delete, false, {}},
        {"quiet.wav",
         test::voiceFile(std::vector<std::int16_t>(3200, 0)),
         RejectionChoice::Keep,
         false,
         {"quiet.wav"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case starts from an empty waiting list, and `offered` is cleared, so the size check
        // below counts only this case's offer.
        for (const std::string& file : listFiles(waves(), ".wav")) fs::remove(waves() / file);
        offered.clear();
        add(c.file, test::toneRecording());
        OpenProcessingWindow(state);
        choose(c.file);
        ASSERT_EQ(state.processing.waveKind, WaveKind::Voice);
        add(c.file, c.atProcess);
        choice = c.choice;

        // A refusal at "Process" goes through the same chooser as one at selection: one offer, a
        // reason repeated in the outcome message, and no voicing folder made.
        const RunOutcome outcome = Sequence(state, hooks);
        EXPECT_FALSE(outcome.ok);
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(offered[0].file, c.file);
        EXPECT_EQ(offered[0].convertible, c.convertible);
        EXPECT_THAT(outcome.message, HasSubstr(offered[0].reason));
        EXPECT_EQ(listFiles(waves(), ".wav"), c.listedAfter);
        EXPECT_TRUE(fs::is_empty(temp.root().matrices()));
        EXPECT_TRUE(state.file1.enabled && state.done.enabled && state.recorder.enabled);
        EXPECT_FALSE(state.badFile.visible);
    }
    // Refusals at "Process" are told through the chooser and the outcome, never through the
    // message hook.
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// One rule for a recording with no sound in it, with one message, whether "Process" meets it or a
// batch (the command line's too): digital silence, and a constant offset with a step of rounding
// noise on it, which would otherwise analyse into a voicing of rounding errors.
TEST_F(WindowProcedures, SilentRecordingsAreRefusedAlikeByProcessAndBatch) {
    // A constant -300 with every third sample at -299, a step of one, counts as silent.
    std::vector<std::int16_t> offset(6400, -300);
    for (std::size_t i = 0; i < offset.size(); i += 3) offset[i] = -299;
    std::vector<std::int16_t> faint(6400, 0);
    // A period-8 square wave of +2 and -2 is faint but counts as sound, so Process must accept it.
    for (std::size_t i = 0; i < faint.size(); ++i) faint[i] = static_cast<std::int16_t>(i % 8 < 4 ? 2 : -2);
    const struct {
        const char* file;
        std::vector<std::uint8_t> bytes;
        bool silent;
    } cases[] = {{"zero.wav", test::voiceFile(std::vector<std::int16_t>(6400, 0)), true},
                 {"offset.wav", test::voiceFile(offset), true},
                 {"phone.wav", test::waveFile(1, 6000, 8, std::vector<std::uint8_t>(1200, 128)), true},
                 {"faint.wav", test::voiceFile(faint), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        for (const std::string& file : listFiles(waves(), ".wav")) fs::remove(waves() / file);
        messages.clear();
        add(c.file, c.bytes);
        OpenProcessingWindow(state);
        choose(c.file);
        const RunOutcome byProcess = Sequence(state, hooks);
        // Process and batch must both report this exact text; the window status adds "Not made: "
        // in front of it.
        const std::string said = "\"" + std::string(c.file) + "\" was not processed: it is silent.";
        if (!c.silent) {
            EXPECT_TRUE(byProcess.ok) << byProcess.message;
            continue;
        }
        EXPECT_EQ(byProcess.message, said);
        EXPECT_EQ(state.status, "Not made: " + said);

        // The silent file is still waiting after the refused Process, so the batch meets it too
        // and gives Rejected; the single message expected shows that the Process refusal sent none
        // through the hook, while the batch sent the same text once.
        const std::vector<BatchItem> items = Batch(state, hooks);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].result, BatchResult::Rejected);
        EXPECT_THAT(messages, ElementsAre(said));
        EXPECT_TRUE(fs::exists(waves() / c.file));
        // No voicing folder named after the stem may be left behind by either path.
        EXPECT_FALSE(fs::exists(temp.root().matrices() / fs::path(c.file).stem()));
    }
}

TEST_F(WindowProcedures, AddedFilesBecomeRecordingsAndFailuresAreToldTogether) {
    test::TempFolder outside;
    test::writeFile(outside.path() / "song.wav", test::cdToneFile());
    test::writeFile(outside.path() / "voice.wav", test::toneRecording());
    test::writeFile(outside.path() / "notes.txt", {'h', 'i'});
    OpenProcessingWindow(state);
    // Four paths given at once: a CD-format wave, a good recording, a text file and a path that
    // does not exist.
    const auto added = AddRecordings(state,
                                     {outside.path() / "song.wav", outside.path() / "voice.wav",
                                      outside.path() / "notes.txt", outside.path() / "gone.mp3"},
                                     hooks);
    // Only the two waves are taken; song.wav is converted on the way in, so it checks as Voice in
    // Waves, while voice.wav is copied byte for byte and the outside files are left alone.
    EXPECT_THAT(added, ElementsAre("song.wav", "voice.wav"));
    EXPECT_THAT(state.fileEntries, ElementsAre("song.wav", "voice.wav"));
    EXPECT_EQ(checkWaveFile(waves() / "song.wav"), WaveKind::Voice);
    EXPECT_EQ(test::readFile(waves() / "voice.wav"), test::toneRecording());
    EXPECT_EQ(test::readFile(outside.path() / "song.wav"), test::cdToneFile());
    EXPECT_TRUE(state.batch.enabled);
    // Both failures arrive together in a single message naming each file.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages.front(), HasSubstr("notes.txt"));
    EXPECT_THAT(messages.front(), HasSubstr("gone.mp3"));

    // Not while the list is held by a run or a rejection.
    state.file1.enabled = false;
    // With the file list disabled, as it is while a run or a refusal holds it, nothing is taken
    // and the listing keeps its two entries.
    EXPECT_TRUE(AddRecordings(state, {outside.path() / "song.wav"}, hooks).empty());
    EXPECT_EQ(state.fileEntries.size(), 2u);
}

TEST_F(WindowProcedures, ProcessAsksBeforeReplacingAVoicing) {
    add("Take.wav", test::toneRecording());
    oldVoicing("Take");
    OpenProcessingWindow(state);
    choose("Take.wav");

    answer = false;
    // A "no" to the question ends the run without touching the old voicing or the recording, and
    // the quoted voicing name appears in the question.
    const RunOutcome kept = Sequence(state, hooks);
    EXPECT_FALSE(kept.ok);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_THAT(questions.front(), HasSubstr("\"Take\""));
    EXPECT_THAT(kept.message, HasSubstr("kept"));
    EXPECT_TRUE(oldVoicingStands("Take"));
    EXPECT_TRUE(fs::exists(waves() / "Take.wav"));
    EXPECT_TRUE(state.sequence.enabled) << "still chosen, ready for another try";

    // Asked again on the second try; a "yes" replaces the folder, so old.txt is gone and the new
    // Take.vec is there.
    answer = true;
    EXPECT_TRUE(Sequence(state, hooks).ok);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_FALSE(oldVoicingStands("Take"));
    EXPECT_TRUE(fs::exists(temp.root().matrices() / "Take" / "Take.vec"));
}

// Run with one and with two jobs, so the single question and the Kept results must hold whatever
// the parallelism.
class BatchReplacing : public WindowProcedures, public ::testing::WithParamInterface<int> {};

TEST_P(BatchReplacing, AsksOnceBeforeAnythingRunsAndANoKeepsThoseVoicings) {
    const int jobs = GetParam();
    for (const char* name : {"A.wav", "B.wav", "New.wav"}) add(name, test::toneRecording());
    oldVoicing("A");
    oldVoicing("B");
    OpenProcessingWindow(state);
    // The answer is asked for before the first recording is touched.
    bool anyRunBeforeTheQuestion = false;
    hooks.ask = [&](const std::string& question) {
        questions.push_back(question);
        // If the "New" voicing already existed at the moment of asking, some recording would have
        // been processed before the answer.
        anyRunBeforeTheQuestion = fs::exists(temp.root().matrices() / "New");
        return answer;
    };

    answer = false;
    const auto items = Batch(state, hooks, jobs);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_FALSE(anyRunBeforeTheQuestion);
    // The question counts the existing voicings and lists each on its own line, indented two
    // spaces.
    EXPECT_THAT(questions.front(), HasSubstr("2 voicings exist"));
    EXPECT_THAT(questions.front(), HasSubstr("\n  A\n  B\n"));
    ASSERT_EQ(items.size(), 3u);
    // After "no", A and B are Kept and stay waiting, while New, which replaces nothing, is
    // Processed with `replaced` false.
    EXPECT_EQ(items[0].result, BatchResult::Kept);
    EXPECT_EQ(items[1].result, BatchResult::Kept);
    EXPECT_EQ(items[2].result, BatchResult::Processed);
    EXPECT_FALSE(items[2].replaced);
    EXPECT_TRUE(oldVoicingStands("A") && oldVoicingStands("B"));
    EXPECT_THAT(state.fileEntries, ElementsAre("A.wav", "B.wav"));
    // A time of 1000 reads back as "1.0 s" in the summary, which counts made, total and kept.
    EXPECT_THAT(BatchStatus(items, 1000), HasSubstr("1 of 3 recordings made in 1.0 s, 2 voicings kept"));

    answer = true;
    // Only A.wav and B.wav still wait, New having moved to Completed; after "yes" both are marked
    // replaced and the list ends empty.
    const auto again = Batch(state, hooks, jobs);
    EXPECT_EQ(questions.size(), 2u);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_TRUE(again[0].replaced && again[1].replaced);
    EXPECT_FALSE(oldVoicingStands("A") || oldVoicingStands("B"));
    EXPECT_TRUE(fs::exists(temp.root().matrices() / "B" / "B (g).png"));
    EXPECT_TRUE(state.fileEntries.empty());

    // Nothing to replace: nothing asked.
    add("C.wav", test::toneRecording());
    // C has no existing voicing, so no question is added.
    Batch(state, hooks, jobs);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

INSTANTIATE_TEST_SUITE_P(Jobs, BatchReplacing, ::testing::Values(1, 2));

TEST_F(WindowProcedures, ABatchFollowedOnTheWindowLeavesItUsable) {
    add("A stereo.wav", test::cdToneFile());
    add("b good.wav", test::toneRecording());
    OpenProcessingWindow(state);
    std::vector<bool> controlsOffAtYields;
    // Each yield records whether Done and the file list were both disabled at that moment.
    hooks.yield = [&] { controlsOffAtYields.push_back(!state.done.enabled && !state.file1.enabled); };
    const auto items = Batch(state, hooks);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].result, BatchResult::Rejected);
    EXPECT_EQ(items[1].result, BatchResult::Processed);
    // At least one yield must happen, and at every one of them both controls must have been off.
    ASSERT_FALSE(controlsOffAtYields.empty());
    EXPECT_TRUE(std::all_of(controlsOffAtYields.begin(), controlsOffAtYields.end(), [](bool off) {
        return off;
    })) << "no control may start another operation while a run yields";
    EXPECT_FALSE(state.batchRunning);
    EXPECT_TRUE(state.done.enabled && state.recorder.enabled && state.file1.enabled);
    EXPECT_FALSE(state.badFile.visible);
    // The rejected stereo recording keeps waiting, so Batch stays enabled, and no recording is
    // left selected.
    EXPECT_THAT(state.fileEntries, ElementsAre("A stereo.wav"));
    EXPECT_TRUE(state.batch.enabled) << "the rejected recording still waits";
    EXPECT_EQ(state.selectedIndex, -1);
}

} // namespace
