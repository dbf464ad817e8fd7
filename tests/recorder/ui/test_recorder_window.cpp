// The recorder window against the private sound server of scripts/sound-server.sh: a tone played
// into the null output "Quenmoor_Test_A" is recorded from its monitor input "Quenmoor_Monitor_A" and
// saved as a recording the processing window accepts. Without the server those tests skip; the
// missing-input cases need no server. Waits are bounded polling loops.

#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/recorder/ui/recorder_window.h"

#include "sound_monitor.h"
#include "test_support.h"

#include <QAudioSink>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

constexpr double kToneHz = 1000;
constexpr int kSourceRate = 48000;

std::optional<QAudioDevice> findDevice(const QList<QAudioDevice>& devices, const QString& description) {
    for (const auto& d : devices)
        if (d.description() == description) return d;
    return std::nullopt;
}

void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class RecorderWindowTest : public ::testing::Test {
  protected:
    RecorderWindowTest() { state.recordingTemplate = test::placeRecordingTemplate(folder.path()); }

    test::TempFolder folder;
    RecorderState state;
    std::vector<std::string> messages;
    RecorderHooks hooks{[this](const std::string& m) { messages.push_back(m); },
                        [](const std::string&) { return false; }};
};

TEST_F(RecorderWindowTest, RecordsATonePlayedIntoTheServerAsAVoiceRecording) {
    const auto output = findDevice(QMediaDevices::audioOutputs(), QStringLiteral("Quenmoor_Test_A"));
    const auto input = findDevice(QMediaDevices::audioInputs(), QStringLiteral("Quenmoor_Monitor_A"));
    if (!output || !input)
        GTEST_SKIP() << "no private sound server with the Quenmoor_Test outputs is running; source "
                        "scripts/sound-server.sh and call start_sound_server (test.sh does)";

    QAudioFormat format;
    format.setSampleRate(kSourceRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    test::EndlessSound tone([](std::int64_t i) {
        return static_cast<std::int16_t>(
            std::nearbyint(16000 * std::sin(2 * std::numbers::pi * kToneHz * i / kSourceRate)));
    });
    QAudioSink sink(*output, format);
    sink.start(&tone);

    RecorderWindow window(state, hooks, {*input});
    window.startRecording();
    ASSERT_TRUE(state.recording) << (messages.empty() ? "" : messages.front());
    // Until a second and a half of sound has come in, for at most ten seconds.
    QElapsedTimer clock;
    clock.start();
    while (state.captured.frames() < static_cast<std::size_t>(state.captured.sampleRate) * 3 / 2 &&
           clock.elapsed() < 10000)
        pause(20);
    window.stopRecording();
    sink.stop();
    ASSERT_TRUE(messages.empty()) << messages.front();

    // The template is never written over; a name of its own is.
    const auto templateBytes = test::readFile(state.recordingTemplate);
    EXPECT_FALSE(window.save(QStringLiteral("(voice32k).wav")));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(test::readFile(state.recordingTemplate), templateBytes);
    ASSERT_TRUE(window.save(QStringLiteral("Tone")));

    const fs::path saved = folder.path() / "Tone.wav";
    ASSERT_EQ(checkWaveFile(saved), WaveKind::Voice);
    const auto samples = ReadVoiceSamples(saved, WaveKind::Voice);
    ASSERT_GE(samples.size(), 32000u * 3 / 2);
    // The tone's pitch from the upward zero crossings of the last second, where it surely plays.
    int crossings = 0, peak = 0;
    for (std::size_t i = samples.size() - 32000; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
        peak = std::max(peak, std::abs(int{samples[i]}));
    }
    EXPECT_NEAR(crossings, kToneHz, 3);
    EXPECT_GT(peak, 8000);
}

// The input runs from the window's opening: a take begins with the sound already coming in, not with
// the silence of an input starting up. Closing with the take unsaved asks, and a no keeps it.
TEST_F(RecorderWindowTest, ATakeBeginsWithTheSoundAndClosingAsksBeforeLosingIt) {
    const auto output = findDevice(QMediaDevices::audioOutputs(), QStringLiteral("Quenmoor_Test_A"));
    const auto input = findDevice(QMediaDevices::audioInputs(), QStringLiteral("Quenmoor_Monitor_A"));
    if (!output || !input)
        GTEST_SKIP() << "no private sound server with the Quenmoor_Test outputs is running";
    QAudioFormat format;
    format.setSampleRate(kSourceRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    test::EndlessSound tone([](std::int64_t i) {
        return static_cast<std::int16_t>(
            std::nearbyint(16000 * std::sin(2 * std::numbers::pi * kToneHz * i / kSourceRate)));
    });
    QAudioSink sink(*output, format);
    sink.start(&tone);

    std::vector<std::string> questions;
    bool answer = false;
    hooks.ask = [&](const std::string& question) {
        questions.push_back(question);
        return answer;
    };
    RecorderWindow window(state, hooks, {*input});
    window.show();
    // The input has started and the tone reaches it.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500) pause(20);
    window.startRecording();
    clock.restart();
    while (state.captured.frames() < 16000 && clock.elapsed() < 10000) pause(20);
    window.stopRecording();
    sink.stop();
    ASSERT_GE(state.captured.frames(), 16000u);
    float head = 0;
    for (std::size_t i = 0; i < 320; ++i) head = std::max(head, std::abs(state.captured.samples[i]));
    EXPECT_GT(head, 0.25f) << "the take begins with silence";

    EXPECT_FALSE(window.close());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("has not been saved"), std::string::npos);
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(window.save(QStringLiteral("Kept")));
    EXPECT_TRUE(window.close());
    EXPECT_EQ(questions.size(), 1u);
}

TEST_F(RecorderWindowTest, ReportsAMissingInputAndSavesNothing) {
    RecorderWindow window(state, hooks, {});
    window.startRecording();
    EXPECT_FALSE(state.recording);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages.front().find("No sound input"), std::string::npos) << messages.front();
    EXPECT_FALSE(window.save(QStringLiteral("Nothing")));
    EXPECT_TRUE(listFiles(folder.path(), ".wav").empty());
}

TEST_F(RecorderWindowTest, ReportsAnInputThatCannotBeOpened) {
    // A device that exists nowhere: the backend refuses it, or it never gives sound.
    RecorderWindow window(state, hooks, {QAudioDevice()});
    window.startRecording();
    QElapsedTimer clock;
    clock.start();
    while (state.recording && clock.elapsed() < RecorderWindow::kFirstSoundLimitMs + 5000) pause(20);
    EXPECT_FALSE(state.recording);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages.front().find("cannot be recorded from"), std::string::npos) << messages.front();
}

} // namespace
