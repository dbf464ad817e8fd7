// The processing run: the stages in order, and a failure anywhere reported, never taken for success.

#include "quenmoor/analysis/processing_run.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/platform/files.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;
using namespace quenmoor;
using quenmoor::test::TempRoot;

namespace {

// An empty part always matches, so a case whose why is empty checks only that the file name is
// mentioned.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Members are initialised in declaration order, so temp, program and state must keep this order,
// because each one is built from the one before it. Every test gets a fresh temporary root.
class ProcessingRun : public ::testing::Test {
  protected:
    // Builds the chart tables into the processing state once for each test, before any recording
    // is placed or run.
    ProcessingRun() { BuildChartTables(state); }

    TempRoot temp;
    ProgramState program{temp.root(), {}, {}};
    ProcessingState state{program};
    std::vector<std::string> messages;
    // Leaves the first hook empty, gathers every message into messages and makes pictures with the
    // test support's copying converter. Tests replace single hooks by name.
    ProcessingHooks hooks{
        {}, [this](const std::string& m) { messages.push_back(m); }, test::copyingPngConverter};

    // Places the recording in the Waves folder and runs the file check on it, as a click would.
    WaveKind place(const std::string& file, const std::vector<std::uint8_t>& bytes) {
        // The file is written before checkWaveFile because the check reads it from disk. The
        // working surfaces are cleared on every placement, which includes each case of a loop that
        // reuses one state.
        test::writeFile(temp.root().waves() / file, bytes);
        state.recordingFile = file;
        state.waveKind = checkWaveFile(temp.root().waves() / file);
        clearWorkingSurfaces(state);
        return state.waveKind;
    }
    // Counts the entries directly inside folder, with subfolders counted as single entries and
    // never entered.
    std::size_t filesIn(const fs::path& folder) const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
};

std::vector<std::uint8_t> speech() {
    return test::voiceFile(test::sineSamples(40000, 1000.25, 32768, 15000));
}

} // namespace

TEST_F(ProcessingRun, MakesTheVoicingAndMovesTheRecording) {
    // voicingNameOf drops the comma, the inner dot and the extension, so "Low C, take.2.wav" gives
    // "Low C take2". That name is used both for the voicing folder and for its files.
    ASSERT_EQ(place("Low C, take.2.wav", speech()), WaveKind::Voice);
    const RunOutcome outcome = runProcessing(state, hooks);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(outcome.voicingName, "Low C take2");
    EXPECT_EQ(program.processedVoicing, "Low C take2");
    const fs::path folder = temp.root().matrices() / "Low C take2";
    // Twelve files are expected in all, and the loop below checks seven of them by name.
    EXPECT_EQ(filesIn(folder), 12u);
    for (const char* suffix : {".vec", ".fft", ".wav", " (a).png", " (p).png", " (q).png", " (g).png"})
        EXPECT_TRUE(fs::exists(folder / (std::string("Low C take2") + suffix))) << suffix;
    EXPECT_FALSE(fs::exists(temp.root().waves() / "Low C, take.2.wav"));
    EXPECT_TRUE(fs::exists(temp.root().completed() / "Low C, take.2.wav"));
}

TEST_F(ProcessingRun, YieldsBetweenTheStages) {
    int yields = 0;
    hooks.yield = [&] { ++yields; };
    place("y.wav", speech());
    ASSERT_TRUE(runProcessing(state, hooks).ok);
    EXPECT_GE(yields, 5);
}

TEST_F(ProcessingRun, AFailedConversionIsReportedAsAFailure) {
    // Each conversion returns a non-empty error text, which the run must report as a failure and
    // not treat as a finished picture.
    hooks.convertToPng = [](const std::vector<PngConversion>& c) {
        return std::vector<std::string>(c.size(), "no image view");
    };
    place("conv.wav", speech());
    const RunOutcome outcome = runProcessing(state, hooks);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(contains(outcome.message, "image finishing")) << outcome.message;
    EXPECT_TRUE(contains(outcome.message, "conv")) << outcome.message;
    // The recording stays where it is, to be processed again.
    EXPECT_TRUE(fs::exists(temp.root().waves() / "conv.wav"));
}

TEST_F(ProcessingRun, AnErrorBetweenStagesEndsTheRun) {
    int yields = 0;
    hooks.yield = [&] {
        // The third yield throws. The exception must end the run, and its text must appear in the
        // reported message together with the recording's name.
        if (++yields == 3) throw std::runtime_error("window closed");
    };
    place("stop.wav", speech());
    const RunOutcome outcome = runProcessing(state, hooks);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(contains(outcome.message, "window closed")) << outcome.message;
    EXPECT_TRUE(contains(outcome.message, "stop.wav")) << outcome.message;
    EXPECT_TRUE(fs::exists(temp.root().waves() / "stop.wav"));
}

TEST_F(ProcessingRun, AMissingTemplateIsMadeAgain) {
    fs::remove(temp.root().source() / "(silence32k).wav");
    place("Take.wav", speech());
    const RunOutcome outcome = runProcessing(state, hooks);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    // The made recording is 44 header bytes plus 131072 data bytes, the size of a whole template,
    // which shows the removed template was made again before it was used.
    EXPECT_EQ(fs::file_size(temp.root().matrices() / "Take" / "Take.wav"), 44u + 131072u);
}

TEST_F(ProcessingRun, AnUnremovableOldVoicingEndsTheRunWithAMessage) {
    const fs::path old = temp.root().matrices() / "Take";
    // A subfolder inside the old voicing folder makes it unremovable. The run must fail, naming
    // that folder, and leave the subfolder where it is.
    fs::create_directories(old / "sub");
    place("Take.wav", speech());
    const RunOutcome outcome = runProcessing(state, hooks);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(contains(outcome.message, old.string())) << outcome.message;
    EXPECT_TRUE(fs::is_directory(old / "sub"));
}

TEST_F(ProcessingRun, RefusesRecordingsThatCannotMakeAVoicing) {
    struct Case {
        const char* file;
        std::vector<std::uint8_t> bytes;
        const char* why;
    };
    auto truncated = test::voiceFile(test::sineSamples(1000, 3, 1000, 3000));
    truncated.resize(30);
    std::vector<std::uint8_t> randomBytes(5000);
    std::mt19937 generator(11);
    for (auto& b : randomBytes) b = static_cast<std::uint8_t>(generator());
    // Random bytes that pass the format check by chance.
    auto lucky = randomBytes;
    const auto voiceHeader = test::waveFile(1, 32000, 16, {});
    // Bytes 22 to 35 are where the format fields are read, so copying a voice header's bytes there
    // makes the check accept the file. Writing "xxxx" at 36 keeps a data tag away from the place a
    // plain header would put it.
    std::copy(voiceHeader.begin() + 22, voiceHeader.begin() + 36, lucky.begin() + 22);
    std::copy_n("xxxx", 4, lucky.begin() + 36);
    const Case cases[] = {
        {".wav", speech(), "empty voicing name"},
        {"...wav", speech(), "empty voicing name"},
        {"  .wav", speech(), "voicing name of only spaces"},
        {"truncated.wav", truncated, ""},
        {"header only.wav", test::voiceFile({}), "no samples"},
        {"phone silence.wav", test::phoneFile(std::vector<std::uint8_t>(800, 128)), "silent"},
        {"voice silence.wav", test::voiceFile(std::vector<std::int16_t>(800, 0)), "silent"},
        {"stereo.wav", test::waveFile(2, 32000, 16, {1, 2, 3, 4}), ""},
        {"random.wav", randomBytes, ""},
        {"lucky.wav", lucky, ""},
    };
    // keep.txt is the only entry in Matrices before the loop. A count of one afterwards therefore
    // shows that no case left a voicing folder behind.
    test::writeFile(temp.root().matrices() / "keep.txt", {1});
    for (const Case& c : cases) {
        place(c.file, c.bytes);
        const RunOutcome outcome = runProcessing(state, hooks);
        EXPECT_FALSE(outcome.ok) << c.file;
        EXPECT_TRUE(contains(outcome.message, c.file)) << outcome.message;
        EXPECT_TRUE(contains(outcome.message, c.why)) << outcome.message;
        EXPECT_TRUE(fs::exists(temp.root().waves() / c.file)) << c.file;
    }
    // Nothing was made: Matrices holds only what it held before.
    EXPECT_EQ(filesIn(temp.root().matrices()), 1u);
}
