// The one batch procedure behind "Batch Process" and "quenmoor-cli process": every waiting
// recording once, in listing order; good ones made into voicings, rejected and failing ones left
// in the Waves folder; the exit status the tool gives for it.

#include "quenmoor/analysis/batch.h"
#include "quenmoor/analysis/summary_chart.h"

#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

std::vector<std::uint8_t> stereoRecording() {
    return test::waveFile(2, 32000, 16, std::vector<std::uint8_t>(400, 0));
}

class BatchTest : public ::testing::Test {
  protected:
    BatchTest() {
        hooks.message = [this](const std::string& text) { messages.push_back(text); };
        hooks.convertToPng = test::copyingPngConverter;
        hooks.itemDone = [this](const BatchItem& item) { reported.push_back(item.file); };
        BuildChartTables(processing);
    }
    void add(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        test::writeFile(temp.root().waves() / name, bytes);
    }
    std::vector<BatchItem> run(int jobs = 1) {
        const BatchOutcome outcome = Batch(processing, hooks, jobs);
        listingError = outcome.listingError;
        return outcome.items;
    }

    test::TempRoot temp;
    ProgramState program{temp.root(), {}, {}};
    ProcessingState processing{program};
    BatchHooks hooks;
    std::string listingError;
    std::vector<std::string> messages;
    std::vector<std::string> reported;
};

class BatchJobs : public BatchTest, public ::testing::WithParamInterface<int> {};

TEST_P(BatchJobs, RunsEachRecordingOnceInListingOrderAndLeavesWhatItCannotProcess) {
    add("b good.wav", test::toneRecording());
    add("A stereo.wav", stereoRecording());
    add("c phone.wav", test::phoneFile(std::vector<std::uint8_t>(3000, 128)));
    add(",.wav", test::toneRecording()); // accepted, but its voicing name would be empty
    const auto items = run(GetParam());

    ASSERT_EQ(items.size(), 4u);
    EXPECT_THAT(reported, ElementsAre(",.wav", "A stereo.wav", "b good.wav", "c phone.wav"));
    const struct {
        BatchResult result;
        WaveKind kind;
        const char* voicing;
    } expected[] = {{BatchResult::Failed, WaveKind::Voice, ""},
                    {BatchResult::Rejected, WaveKind::Empty, ""},
                    {BatchResult::Processed, WaveKind::Voice, "b good"},
                    // Silent: refused before any run, as "Process" refuses it.
                    {BatchResult::Rejected, WaveKind::Phone, ""}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].file);
        EXPECT_EQ(items[i].result, expected[i].result);
        EXPECT_EQ(items[i].kind, expected[i].kind);
        EXPECT_EQ(items[i].voicingName, expected[i].voicing);
    }
    EXPECT_STREQ(batchResultText(items[1].result), "rejected");

    EXPECT_TRUE(fs::exists(temp.root().matrices() / "b good" / "b good (g).png"));
    EXPECT_TRUE(fs::exists(temp.root().completed() / "b good.wav"));
    EXPECT_EQ(test::readFile(temp.root().waves() / "A stereo.wav"), stereoRecording());
    EXPECT_TRUE(fs::exists(temp.root().waves() / ",.wav"));
    EXPECT_TRUE(fs::exists(temp.root().waves() / "c phone.wav"));
    // Failures and silent recordings are reported; an incompatible file is the result alone.
    EXPECT_THAT(messages,
                ElementsAre(HasSubstr(",.wav"), "\"c phone.wav\" was not processed: it is silent."));
    // A failed run names no voicing: the last good one stays.
    EXPECT_EQ(program.processedVoicing, "b good");
    EXPECT_EQ(batchExitStatus(items), 1);
}

INSTANTIATE_TEST_SUITE_P(OneJobAndTwo, BatchJobs, ::testing::Values(1, 2));

TEST(BatchSideBySide, MakesTheVoicingsAndLeavesTheGeneratorAsOneJobDoes) {
    // The generator runs on from one recording to the next, so any change in the order or number
    // of its draws changes the later voicings. Among the eleven: runs that fail before the noise is
    // drawn (silent; a voicing folder holding a folder), one that fails once everything is drawn
    // (its pictures cannot be converted), and an impulse, whose flat spectrum leaves its noise
    // silent and says so.
    struct Outcome {
        std::map<std::string, std::vector<std::uint8_t>> files;
        std::vector<std::string> lines; // messages and reported items, in their order
        std::uint32_t generator = 0;
        std::string lastVoicing;
    };
    const auto batchOn = [](int jobs) {
        test::TempRoot temp;
        const auto add = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
            test::writeFile(temp.root().waves() / name, bytes);
        };
        for (int k = 0; k < 10; ++k)
            add("take " + std::to_string(k) + ".wav",
                test::voiceFile(test::sineSamples(8000, 40 + 9 * k, 32000, 3000 + 500 * k)));
        add("take 3.wav", test::voiceFile(std::vector<std::int16_t>(4000, 0)));
        fs::create_directories(temp.root().matrices() / "take 5" / "kept folder");
        std::vector<std::int16_t> impulse(4000, 0);
        impulse[0] = 20000;
        add("take 7.wav", test::voiceFile(impulse));
        // Of one voicing name with take 2: the earlier must be done before the later starts.
        add("take 2,.wav", test::voiceFile(test::sineSamples(6000, 77, 32000, 9000)));

        Outcome outcome;
        ProgramState program{temp.root(), {}, {}};
        ProcessingState processing{program};
        BuildChartTables(processing);
        BatchHooks hooks;
        hooks.message = [&](std::string text) {
            // Each batch has a root of its own.
            const std::string root = temp.root().root.string();
            for (std::size_t at; (at = text.find(root)) != std::string::npos;)
                text.replace(at, root.size(), "ROOT");
            outcome.lines.push_back(text);
        };
        hooks.convertToPng = [](const std::vector<PngConversion>& conversions) {
            std::vector<std::string> results = test::copyingPngConverter(conversions);
            for (std::size_t i = 0; i < conversions.size(); ++i)
                if (conversions[i].bitmap.filename().string().starts_with("take 8 (q)"))
                    results[i] = "refused for the test";
            return results;
        };
        hooks.itemDone = [&](const BatchItem& item) {
            outcome.lines.push_back(item.file + " " + batchResultText(item.result));
        };
        Batch(processing, hooks, jobs);
        outcome.files = test::filesUnder(temp.root().matrices());
        for (auto& [name, bytes] : test::filesUnder(temp.root().waves()))
            outcome.files["Waves/" + name] = bytes;
        outcome.generator = program.random.state();
        outcome.lastVoicing = program.processedVoicing;
        return outcome;
    };

    const Outcome oneJob = batchOn(1);
    EXPECT_EQ(oneJob.files.size(), 7u * 12 + 11) << "seven voicings and the eleven recordings";
    EXPECT_EQ(std::count_if(oneJob.lines.begin(), oneJob.lines.end(),
                            [](const std::string& line) { return line.ends_with(" ok"); }),
              8);
    EXPECT_EQ(oneJob.lastVoicing, "take 9");
    EXPECT_NE(oneJob.generator, Random().state());
    for (const int jobs : {2, 3}) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs");
        const Outcome outcome = batchOn(jobs);
        EXPECT_TRUE(outcome.files == oneJob.files);
        EXPECT_EQ(outcome.lines, oneJob.lines);
        EXPECT_EQ(outcome.generator, oneJob.generator);
        EXPECT_EQ(outcome.lastVoicing, oneJob.lastVoicing);
    }
}

TEST_F(BatchTest, TakesARecordingSavedWhileItRunsAndEndsWithStatusZero) {
    add("first.wav", test::toneRecording());
    bool added = false;
    hooks.itemDone = [&](const BatchItem& item) {
        reported.push_back(item.file);
        if (!added) add("second.wav", test::toneRecording());
        added = true;
    };
    const auto items = run();
    EXPECT_THAT(reported, ElementsAre("first.wav", "second.wav"));
    EXPECT_EQ(batchExitStatus(items), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(batchExitStatus({}), 0) << "nothing waiting is no failure";
}

TEST_F(BatchTest, AWavesFolderThatCannotBeListedEndsTheBatchWithItsReason) {
    fs::remove_all(temp.root().waves());
    test::writeFile(temp.root().waves(), {1});
    const auto items = run();
    EXPECT_TRUE(items.empty());
    EXPECT_THAT(listingError, HasSubstr("Could not list the folder"));
    EXPECT_THAT(messages, ElementsAre(listingError));
    EXPECT_EQ(batchExitStatus(items, listingError), 1);
}

} // namespace
