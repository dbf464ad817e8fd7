// The demo recording: a newcomer's first start finds one "voice" recording of about three seconds
// that processes into a complete voicing; it is offered once only, and never to a user who already
// has recordings or voicings.

#include "quenmoor/analysis/processing_run.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/import/demo_recording.h"
#include "quenmoor/platform/files.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

TEST(DemoRecording, FirstStartOffersItOnceAndItProcessesIntoACompleteVoicing) {
    test::TempRoot temp;
    const RootFolder& root = temp.root();
    // A fresh root has no recordings or voicings, so the demo must be placed and the call must
    // return true.
    ASSERT_TRUE(ensureDemoRecording(root));
    const fs::path demo = root.waves() / kDemoRecording;
    ASSERT_EQ(checkWaveFile(demo), WaveKind::Voice);
    // 96000 samples at the voice rate of 32000 Hz are three seconds.
    EXPECT_EQ(ReadVoiceSamples(demo, WaveKind::Voice).size(), 96000u);
    // The demo must be the only recording in Waves.
    EXPECT_EQ(listFiles(root.waves(), ".wav"), std::vector<std::string>{kDemoRecording});

    ProgramState program{root, {}, {}};
    ProcessingState state(program);
    BuildChartTables(state);
    state.recordingFile = kDemoRecording;
    state.waveKind = WaveKind::Voice;
    clearWorkingSurfaces(state);
    // The converter comes from the test support rather than a real image converter.
    const RunOutcome outcome = runProcessing(state, {{}, {}, test::copyingPngConverter});
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(outcome.voicingName, "Demo vowel");
    const fs::path voicing = root.matrices() / "Demo vowel";
    // The voicing folder holds exactly 12 entries; nine are the lettered images checked below.
    EXPECT_EQ(std::distance(fs::directory_iterator(voicing), fs::directory_iterator()), 12);
    for (const char letter : std::string("abcdefgpq"))
        EXPECT_TRUE(fs::exists(voicing / (std::string("Demo vowel (") + letter + ").png"))) << letter;

    // Processed and then deleted everywhere: it does not come back.
    fs::remove_all(voicing);
    // The recording is removed from the completed folder too, so no copy of it is left; even so,
    // the demo is not offered a second time.
    fs::remove(root.completed() / kDemoRecording);
    EXPECT_FALSE(ensureDemoRecording(root));
    EXPECT_TRUE(listFiles(root.waves(), ".wav").empty());
}

TEST(DemoRecording, NeverOfferedToAUserWithRecordingsOrVoicings) {
    const auto mine = [](const RootFolder& root) { test::writeFile(root.waves() / "Mine.wav", {1}); };
    const auto completed = [](const RootFolder& root) {
        fs::create_directories(root.completed());
        test::writeFile(root.completed() / "Old.wav", {1});
    };
    const auto voicing = [](const RootFolder& root) { fs::create_directories(root.matrices() / "Old"); };
    // Unary + turns each captureless lambda into a function pointer, so the three share one type
    // in the initializer list.
    for (const auto& prepare : {+mine, +completed, +voicing}) {
        test::TempRoot temp;
        prepare(temp.root());
        EXPECT_FALSE(ensureDemoRecording(temp.root()));
        EXPECT_FALSE(fs::exists(temp.root().waves() / kDemoRecording));
        // Emptied later, the folders still get no demo.
        fs::remove_all(temp.root().waves() / "Mine.wav");
        fs::remove_all(temp.root().completed());
        fs::remove_all(temp.root().matrices() / "Old");
        EXPECT_FALSE(ensureDemoRecording(temp.root()));
    }
}

TEST(DemoRecording, SynthesisIsTheSameEveryTimeAndHasAPeriodNearTwoHundredTwentyHertz) {
    const auto samples = synthesiseDemoVowel();
    EXPECT_EQ(samples, synthesiseDemoVowel());
    // The period is the lag of the strongest self-similarity over the middle second: 32000 / 220.
    int bestLag = 0;
    double best = 0;
    for (int lag = 100; lag <= 250; ++lag) {
        double sum = 0;
        // Samples 32000 to 63999 are the middle second of the three.
        for (std::size_t i = 32000; i < 64000; ++i) sum += double(samples[i]) * samples[i + lag];
        if (sum > best) best = sum, bestLag = lag;
    }
    EXPECT_NEAR(bestLag, 145, 2);
    const auto peak = std::max_element(samples.begin(), samples.end(),
                                       [](auto a, auto b) { return std::abs(a) < std::abs(b); });
    // The peak must pass half of the 16-bit range, and both ends must be near zero, so the sound
    // neither clips its start nor ends with a click.
    EXPECT_GT(std::abs(*peak), 16000);
    EXPECT_LT(std::abs(samples.front()), 100);
    EXPECT_LT(std::abs(samples.back()), 100);
}

} // namespace
