// The recorder's procedures without a window: saving beside the template and never over it, asking
// before replacing, keeping a 32000 Hz 16-bit capture bit for bit, converting any other, flagging a
// silent or too quiet take and one not saved yet, and the level meter's clipping warning and scale.

#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/recorder/recorder_state.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

class Recorder : public ::testing::Test {
  protected:
    Recorder() { state.recordingTemplate = test::placeRecordingTemplate(folder.path()); }

    // Records the 16-bit values as an input delivering mono 32000 Hz 16-bit would.
    void record(const std::vector<std::int16_t>& values) {
        // The same call with 48000, 2 and false is what ConvertsAnInputOfAnotherFormatToVoice uses
        // for an input that must be converted, so this form is the one saved bit for bit.
        BeginRecording(state, 32000, 1, true);
        std::vector<float> block;
        // Dividing by 32768 maps each 16-bit value into [-1, 1): -32768 becomes -1.0 and 32767
        // becomes about 0.99997, and saving must map them back to the very same values.
        for (std::int16_t v : values) block.push_back(static_cast<float>(v) / 32768.0f);
        TakeCaptured(state, block);
        EndRecording(state);
    }
    bool save(const std::string& name) { return SaveRecording(state, name, hooks); }

    test::TempFolder folder;
    RecorderState state;
    std::vector<std::string> messages, questions;
    bool answer = false;
    // Every message is collected, and every question is collected and answered with answer, so a
    // test sets answer before save to decide a replacement or a quiet take.
    RecorderHooks hooks{[this](const std::string& m) { messages.push_back(m); },
                        [this](const std::string& q) {
                            questions.push_back(q);
                            return answer;
                        }};
};

TEST_F(Recorder, SavesAVoiceRecordingBitForBitBesideTheTemplate) {
    // Both ends of the 16-bit range are included, so the bit-for-bit check covers the extremes as
    // well as small values.
    const std::vector<std::int16_t> values{0, 1, -1, 32767, -32768, 12345};
    record(values);
    // The leading and trailing spaces are dropped and ".wav" is added, as the expected name "Take
    // 1.wav" shows.
    ASSERT_TRUE(save(" Take 1 "));
    EXPECT_EQ(state.savedFile, "Take 1.wav");
    EXPECT_EQ(test::readFile(folder.path() / "Take 1.wav"), test::voiceFile(values));
    EXPECT_TRUE(messages.empty());
}

TEST_F(Recorder, RefusesNamesThatWouldLoseOrHideTheRecording) {
    const auto templateBytes = test::readFile(state.recordingTemplate);
    record({1, 2, 3});
    // Empty and blank names, path separators of either kind, a dot name and the template's own
    // name in any case, with or without its extension: each gives exactly one message and no
    // question.
    for (const char* name : {"", "   ", "a/b", "..\\x", ".hidden", "(voice32k)", "(VOICE32K).WAV"}) {
        SCOPED_TRACE(name);
        messages.clear();
        EXPECT_FALSE(save(name));
        EXPECT_EQ(messages.size(), 1u);
    }
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(test::readFile(state.recordingTemplate), templateBytes);
    EXPECT_EQ(listFiles(folder.path(), ".wav"), std::vector<std::string>{});
}

TEST_F(Recorder, AsksBeforeReplacingAnExistingRecording) {
    test::writeFile(folder.path() / "Mine.wav", {1, 2, 3});
    record({7, 7, 7});
    answer = false;
    // "Mine.wav" and "Mine" name the same file; answering No leaves its old three bytes in place.
    EXPECT_FALSE(save("Mine.wav"));
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(test::readFile(folder.path() / "Mine.wav"), (std::vector<std::uint8_t>{1, 2, 3}));
    answer = true;
    EXPECT_TRUE(save("Mine"));
    EXPECT_EQ(test::readFile(folder.path() / "Mine.wav"), test::voiceFile({7, 7, 7}));
}

TEST_F(Recorder, RefusesToSaveNothingOrWhileRecording) {
    // Nothing recorded yet, and then a recording that has not ended because EndRecording was never
    // called: each refusal gives one message, two in all.
    EXPECT_FALSE(save("Empty"));
    BeginRecording(state, 32000, 1, true);
    TakeCaptured(state, std::vector<float>{0.5f});
    EXPECT_FALSE(save("Busy"));
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_FALSE(fs::exists(folder.path() / "Empty.wav"));
    EXPECT_FALSE(fs::exists(folder.path() / "Busy.wav"));
}

TEST_F(Recorder, FlagsASilentOrTooQuietTakeBeforeSavingAndKnowsWhatIsUnsaved) {
    EXPECT_FALSE(HasUnsavedTake(state));
    const struct {
        std::int16_t peak;
        bool flagged;
    } cases[] = {{0, true}, {300, true}, {327, true}, {329, false}, {20000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.peak);
        questions.clear();
        record({0, c.peak, static_cast<std::int16_t>(-c.peak / 2)});
        EXPECT_TRUE(HasUnsavedTake(state));
        EXPECT_EQ(!QuietTakeWarning(state).empty(), c.flagged);
        answer = false;
        // With answer false a flagged take is not saved and stays unsaved; an unflagged one is
        // saved without any question.
        EXPECT_EQ(save("Take"), !c.flagged);
        EXPECT_EQ(questions.size(), c.flagged ? 1u : 0u);
        EXPECT_EQ(HasUnsavedTake(state), c.flagged);
        if (c.flagged) {
            // The question the save asks begins with the same text that QuietTakeWarning returns.
            EXPECT_EQ(QuietTakeWarning(state), questions[0].substr(0, QuietTakeWarning(state).size()));
            answer = true;
            EXPECT_TRUE(save("Take"));
            EXPECT_FALSE(HasUnsavedTake(state));
        }
        fs::remove(folder.path() / "Take.wav");
    }
}

TEST_F(Recorder, ConvertsAnInputOfAnotherFormatToVoice) {
    BeginRecording(state, 48000, 2, false);
    std::vector<float> stereo;
    for (int i = 0; i < 48000; ++i) {
        // 48000 interleaved pairs make one second of 500 Hz stereo, hence "0:01.0"; converted to
        // voice it reads back as 32000 samples.
        const float v = 0.4f * static_cast<float>(std::sin(2 * std::numbers::pi * 500 * i / 48000.0));
        stereo.insert(stereo.end(), {v, v});
    }
    TakeCaptured(state, stereo);
    EXPECT_EQ(ElapsedText(state), "0:01.0");
    EndRecording(state);
    ASSERT_TRUE(save("Converted"));
    const fs::path saved = folder.path() / "Converted.wav";
    EXPECT_EQ(checkWaveFile(saved), WaveKind::Voice);
    EXPECT_EQ(ReadVoiceSamples(saved, WaveKind::Voice).size(), 32000u);
}

TEST(LevelMeter, FallsBackSlowlyAndHoldsTheClippingWarning) {
    LevelMeter meter;
    EXPECT_DOUBLE_EQ(meter.fraction(), 0);
    // A peak of 0.5 is 20·log10(0.5) = -6.02 dB; a silent block 0.5 later leaves -16.02, a fall of
    // 10 dB over 0.5.
    meter.take(std::vector<float>{0.5f, -0.1f}, 0.1);
    EXPECT_NEAR(meter.levelDb(), -6.02, 0.01);
    EXPECT_FALSE(meter.clipping());
    meter.take(std::vector<float>{0.0f}, 0.5);
    EXPECT_NEAR(meter.levelDb(), -16.02, 0.01);
    meter.take(std::vector<float>{-1.0f}, 0.1);
    EXPECT_TRUE(meter.clipping());
    EXPECT_DOUBLE_EQ(meter.fraction(), 1);
    meter.take(std::vector<float>{0.1f}, 1.5);
    // The full-scale warning is still held 1.5 after the -1.0 sample and is gone 0.6 later, at 2.1
    // in all.
    EXPECT_TRUE(meter.clipping());
    meter.take(std::vector<float>{0.1f}, 0.6);
    EXPECT_FALSE(meter.clipping());
}

TEST(LevelMeter, ItsScaleRunsFromTheFloorToFullScale) {
    const std::vector<MeterMark> marks = meterScale();
    ASSERT_GE(marks.size(), 3u);
    EXPECT_EQ(marks.front().label, "-60");
    EXPECT_DOUBLE_EQ(marks.front().fraction, 0.0);
    EXPECT_EQ(marks.back().label, "0 dB");
    EXPECT_DOUBLE_EQ(marks.back().fraction, 1.0);
    LevelMeter meter;
    // 20·log10(0.01) = -40 dB, so the needle must sit on the "-40" mark.
    meter.take(std::vector<float>{0.01f}, 0.01); // -40 dB
    const auto at40 =
        std::find_if(marks.begin(), marks.end(), [](const MeterMark& m) { return m.label == "-40"; });
    ASSERT_NE(at40, marks.end());
    EXPECT_NEAR(meter.fraction(), at40->fraction, 1e-6);
}

TEST(ElapsedText, MinutesSecondsAndTenths) {
    EXPECT_EQ(elapsedText(0, 32000), "0:00.0");
    // 3199 samples are just short of 3200, a tenth of a second, so the tenths are cut off rather
    // than rounded; 32000 × 75 + 16000 samples are 75.5 s, "1:15.5".
    EXPECT_EQ(elapsedText(3199, 32000), "0:00.0");
    EXPECT_EQ(elapsedText(32000 * 75 + 16000, 32000), "1:15.5");
}

} // namespace
