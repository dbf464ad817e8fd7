// The one batch procedure behind "Batch Process" and "quenmoor-cli process": every waiting
// recording once, in listing order; good ones made into voicings, rejected and failing ones left
// in the Waves folder; the exit status the tool gives for it.

#include "quenmoor/analysis/processing_run.h"
#include "quenmoor/processing_window/processing_window_state.h"

#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Two channels at 32000 Hz, 16-bit, 400 zero bytes of data: the batch rejects it as Empty, so each
// call yields the same bytes and can serve as the content the file must still hold afterwards.
std::vector<std::uint8_t> stereoRecording() {
    return test::waveFile(2, 32000, 16, std::vector<std::uint8_t>(400, 0));
}

class BatchTest : public ::testing::Test {
  protected:
    // Every hook only records what it is given, so the checks below read the messages and the
    // order of finished items from these two vectors.
    BatchTest() {
        hooks.message = [this](const std::string& text) { messages.push_back(text); };
        hooks.convertToPng = test::copyingPngConverter;
        // Called once per finished item, in the order the batch takes them; `reported` is what
        // proves the listing order.
        hooks.batchItemDone = [this](const BatchItem& item) { reported.push_back(item.file); };
    }
    void add(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        test::writeFile(temp.root().waves() / name, bytes);
    }
    // Opening the window first reads the Waves listing into the state that Batch then works
    // through with the same hooks.
    std::vector<BatchItem> run() {
        OpenProcessingWindow(window);
        return Batch(window, hooks);
    }

    test::TempRoot temp;
    // Members are built in declaration order, so `temp` exists before `program` takes its root and
    // `program` exists before `window` refers to it.
    ProgramState program{temp.root(), {}, {}};
    ProcessingWindowState window{program};
    ProcessingWindowHooks hooks;
    std::vector<std::string> messages;
    std::vector<std::string> reported;
};

TEST_F(BatchTest, RunsEachRecordingOnceInListingOrderAndLeavesWhatItCannotProcess) {
    add("b good.wav", test::toneRecording());
    add("A stereo.wav", stereoRecording());
    add("c phone.wav", test::phoneFile(std::vector<std::uint8_t>(3000, 128)));
    // The comma stem is accepted by the file check, yet it ends as Failed because no voicing name
    // can be made from it.
    add(",.wav", test::toneRecording()); // accepted, but its voicing name would be empty
    const auto items = run();

    ASSERT_EQ(items.size(), 4u);
    // Byte order puts ',' (0x2C) before 'A' (0x41) before 'b' and 'c', so the items and `expected`
    // below line up index by index.
    EXPECT_THAT(reported, ElementsAre(",.wav", "A stereo.wav", "b good.wav", "c phone.wav"));
    const struct {
        BatchResult result;
        WaveKind kind;
        const char* voicing;
    } expected[] = {{BatchResult::Failed, WaveKind::Voice, ""},
                    {BatchResult::Rejected, WaveKind::Empty, ""},
                    {BatchResult::Processed, WaveKind::Voice, "b good"},
                    {BatchResult::Failed, WaveKind::Phone, "c phone"}}; // silent: no samples to scale
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].file);
        EXPECT_EQ(items[i].result, expected[i].result);
        EXPECT_EQ(items[i].kind, expected[i].kind);
        EXPECT_EQ(items[i].voicingName, expected[i].voicing);
    }
    // `items[1]` is the stereo file, the one Rejected result in this run.
    EXPECT_STREQ(batchResultText(items[1].result), "rejected");

    // Only the Processed recording yields a voicing folder with its PNG, and only its wave moves
    // to Completed; the others stay in Waves, the stereo one unchanged byte for byte.
    EXPECT_TRUE(fs::exists(temp.root().matrices() / "b good" / "b good (g).png"));
    EXPECT_TRUE(fs::exists(temp.root().completed() / "b good.wav"));
    EXPECT_EQ(test::readFile(temp.root().waves() / "A stereo.wav"), stereoRecording());
    EXPECT_TRUE(fs::exists(temp.root().waves() / ",.wav"));
    EXPECT_TRUE(fs::exists(temp.root().waves() / "c phone.wav"));
    // Failures are reported; a rejection is the result alone.
    EXPECT_THAT(messages, ElementsAre(HasSubstr(",.wav"), HasSubstr("c phone.wav")));
    // A failed run names no voicing: the last good one stays.
    EXPECT_EQ(program.processedVoicing, "b good");
    // With two Failed items the status is 1; the next test shows that a run with only Processed
    // items gives 0.
    EXPECT_EQ(batchExitStatus(items), 1);
    // Once the batch returns, it is no longer marked running, the controls are usable again and no
    // refusal panel is left showing.
    EXPECT_FALSE(window.batchRunning);
    EXPECT_TRUE(window.done.enabled && window.recorder.enabled && window.file1.enabled);
    EXPECT_FALSE(window.badFile.visible);
}

TEST_F(BatchTest, TakesARecordingSavedWhileItRunsAndEndsWithStatusZero) {
    add("first.wav", test::toneRecording());
    bool added = false;
    hooks.batchItemDone = [&](const BatchItem& item) {
        reported.push_back(item.file);
        // The first report writes a second recording into Waves, and the batch still takes it;
        // `added` keeps that recording from being written again when its own item reports.
        if (!added) add("second.wav", test::toneRecording());
        added = true;
    };
    const auto items = run();
    EXPECT_THAT(reported, ElementsAre("first.wav", "second.wav"));
    EXPECT_EQ(batchExitStatus(items), 0);
    EXPECT_TRUE(messages.empty());
    // An empty result, with nothing waiting, also counts as success.
    EXPECT_EQ(batchExitStatus({}), 0) << "nothing waiting is no failure";
}

TEST_F(BatchTest, AWavesFolderThatCannotBeListedEndsTheBatchWithItsReason) {
    // Replacing the Waves folder with a plain one-byte file of the same name makes listing fail
    // before any item exists.
    fs::remove_all(temp.root().waves());
    test::writeFile(temp.root().waves(), {1});
    const auto items = run();
    EXPECT_TRUE(items.empty());
    EXPECT_THAT(window.listingError, HasSubstr("Could not list the folder"));
    // The listing error is kept on the window and also sent once through the message hook, and
    // passing it to batchExitStatus turns an empty result into status 1.
    EXPECT_THAT(messages, ElementsAre(window.listingError));
    EXPECT_EQ(batchExitStatus(items, window.listingError), 1);
}

} // namespace
