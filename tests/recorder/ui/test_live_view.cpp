// The recorder's live view: what it hears it analyses and draws, at the input's own rate; with no
// input it says so; an input that goes away freezes it under a notice. The sound-server case plays a
// tone into an output added to the server for it and listens to that output's monitor; without the
// server it skips. Waits are bounded polling loops.

#include "quenmoor/live/live_display.h"
#include "quenmoor/platform/qt/device_watch.h"
#include "quenmoor/recorder/ui/live_view.h"
#include "quenmoor/recorder/ui/recorder_window.h"

#include "sound_monitor.h"
#include "test_support.h"

#include <QAudioSink>
#include <QMediaDevices>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace quenmoor;

namespace {

// A sung-like tone: 220 Hz with its harmonics falling as 1/k, mono 16-bit at 48000 Hz.
constexpr int kToneRate = 48000;
std::int16_t sungSample(std::int64_t i) {
    double v = 0;
    for (int k = 1; k <= 12; ++k) v += std::sin(2 * std::numbers::pi * k * 220.0 * i / kToneRate) / k;
    return static_cast<std::int16_t>(std::nearbyint(6000 * v));
}

std::vector<float> sung(double hz, int rate, double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        for (int k = 1; k <= 10; ++k)
            samples[i] += static_cast<float>(0.2 * std::sin(2 * std::numbers::pi * k * hz * i / rate) / k);
    return samples;
}

// A recorder window's state and hooks; the view never asks, and tells nothing through messages.
class LiveViewTest : public ::testing::Test {
  protected:
    LiveViewTest() {
        state.recordingTemplate = test::placeRecordingTemplate(folder.path());
        hooks.message = [this](const std::string& m) { messages.push_back(m); };
    }

    test::TempFolder folder;
    RecorderState state;
    RecorderHooks hooks;
    std::vector<std::string> messages;
};

TEST_F(LiveViewTest, DrawsWhatItHearsAtTheInputsOwnRate) {
    for (const int rate : {32000, 44100, 6000}) {
        SCOPED_TRACE(rate);
        LiveView view;
        view.resize(1200, 800);
        std::int64_t drawn = -1;
        QObject::connect(&view, &LiveView::frameDrawn, [&](std::int64_t index) { drawn = index; });
        view.takeSamples(sung(196, rate, 0.5), rate);
        ASSERT_TRUE(view.lastFrame());
        ASSERT_TRUE(view.lastFrame()->note);
        EXPECT_EQ(view.lastFrame()->note->name, "G3");
        const HarmonicSeries series = harmonicSeries(*view.lastFrame(), liveShape(rate), liveAxis(rate));
        // Up to 16 harmonics within the axis: 8 kHz, or 3 kHz for a phone's rate.
        EXPECT_EQ(series.marks.size(), rate == 6000 ? 15u : 16u);
        EXPECT_EQ(series.strongest, 1);
        (void)view.grab();
        EXPECT_EQ(drawn, view.lastFrame()->index);
        EXPECT_TRUE(view.notice().isEmpty());
    }
    // Notes are named at the user's pitch of A4: 196 Hz is G3 at 440 Hz and G#3 at 415 Hz.
    LiveView view;
    view.setReferencePitch(415);
    view.takeSamples(sung(196, 32000, 0.3), 32000);
    ASSERT_TRUE(view.lastFrame() && view.lastFrame()->note);
    EXPECT_EQ(view.lastFrame()->note->name, "G#3");
}

TEST_F(LiveViewTest, SaysThereIsNoInput) {
    RecorderWindow window(state, hooks, {});
    EXPECT_FALSE(window.liveView()->listening());
    EXPECT_TRUE(window.liveView()->notice().contains(QStringLiteral("No sound input")))
        << window.liveView()->notice().toStdString();
    (void)window.grab();
}

TEST_F(LiveViewTest, ShowsAPlayedTonesNoteAndFreezesWhenItsInputGoes) {
    SKIP_WITHOUT_SOUND_SERVER();
    // An output and its monitor of this test's own, so that taking the monitor away touches no other.
    test::TemporaryOutput added;
    ASSERT_TRUE(added.added());
    std::optional<QAudioDevice> output, input;
    test::waitFor([&] {
        output = test::findDevice(QMediaDevices::audioOutputs(), test::TemporaryOutput::kDescription);
        input = test::findDevice(QMediaDevices::audioInputs(), test::TemporaryOutput::kMonitorDescription);
        return output && input;
    });
    ASSERT_TRUE(output && input);

    QAudioFormat format;
    format.setSampleRate(kToneRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    test::EndlessSound tone(sungSample);
    QAudioSink player(*output, format);
    player.start(&tone);

    RecorderWindow window(state, hooks, {*input});
    window.followInputs();
    window.resize(1200, 900);
    window.show();
    LiveView* view = window.liveView();
    const bool heard = test::waitFor(
        [&] {
            return view->lastFrame() && view->lastFrame()->note &&
                   view->drawnFrame() == view->lastFrame()->index;
        },
        10000);
    ASSERT_TRUE(heard) << view->notice().toStdString();
    EXPECT_EQ(view->lastFrame()->note->name, "A3");
    EXPECT_NEAR(view->lastFrame()->pitch.hz, 220, 1);
    const HarmonicSeries series = harmonicSeries(
        *view->lastFrame(), liveShape(view->lastFrame()->spectrumDb.size() == 2049 ? 32000 : 44100),
        liveAxis(32000));
    EXPECT_EQ(series.marks.size(), 16u);
    EXPECT_EQ(series.strongest, 1);
    EXPECT_FALSE(state.recording); // it listens without recording

    player.stop();
    ASSERT_TRUE(added.remove());
    // The sound server moves the view's stream to another input rather than end it; the list's
    // watch sees the input go.
    const bool frozen =
        test::waitFor([&] { return !view->notice().isEmpty(); }, DeviceWatch::kPollMilliseconds + 8000);
    ASSERT_TRUE(frozen);
    EXPECT_TRUE(view->notice().contains(QString::fromLatin1(test::TemporaryOutput::kMonitorDescription)))
        << view->notice().toStdString();
    EXPECT_FALSE(view->listening());
    (void)window.grab();
    EXPECT_TRUE(messages.empty());
}

} // namespace
