// What a take loses: a tone plays into the private sound server's output "Quenmoor_Test_A" without
// a break, the recorder window records its monitor for 1.5 s between the clicks of "Record" and
// "Stop", and the time reported is 1.5 s less the length of the take, the sound lost at its two
// ends. Needs scripts/sound-server.sh.

#include "quenmoor/recorder/ui/recorder_window.h"

#include <QApplication>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

using namespace quenmoor;

namespace {

constexpr int kToneRate = 48000;
constexpr qint64 kPressedMs = 1500;

// An endless 1000 Hz sine tone, mono 16-bit.
class Tone : public QIODevice {
  public:
    Tone() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 1 << 16; }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 count = maxSize / 2;
        for (qint64 i = 0; i < count; ++i, ++index_) {
            const auto sample =
                static_cast<std::int16_t>(16000 * std::sin(2 * std::numbers::pi * 1000 * index_ / kToneRate));
            std::memcpy(data + 2 * i, &sample, 2);
        }
        return count * 2;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    std::int64_t index_ = 0;
};

std::optional<QAudioDevice> deviceCalled(const QList<QAudioDevice>& devices, const char* description) {
    for (const QAudioDevice& d : devices)
        if (d.description() == QString::fromLatin1(description)) return d;
    return std::nullopt;
}

void runEvents(qint64 ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

void BM_RecorderLostTime(benchmark::State& state) {
    const auto output = deviceCalled(QMediaDevices::audioOutputs(), "Quenmoor_Test_A");
    const auto input = deviceCalled(QMediaDevices::audioInputs(), "Quenmoor_Monitor_A");
    if (!output || !input) {
        state.SkipWithError("no private sound server: source scripts/sound-server.sh, start_sound_server");
        return;
    }
    QAudioFormat format;
    format.setSampleRate(kToneRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    Tone tone;
    QAudioSink sink(*output, format);
    sink.start(&tone);

    RecorderState recorder;
    recorder.recordingTemplate = "/nonexistent/(voice32k).wav";
    RecorderWindow window(recorder, {}, {*input});
    window.show();
    // As a user would: the window open a moment before the first click.
    runEvents(1000);
    for (auto _ : state) {
        window.startRecording();
        runEvents(kPressedMs);
        window.stopRecording();
        const double taken = static_cast<double>(recorder.captured.frames()) / recorder.captured.sampleRate;
        state.SetIterationTime(std::max(0.0, kPressedMs / 1000.0 - taken));
        runEvents(200);
    }
    sink.stop();
}
BENCHMARK(BM_RecorderLostTime)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
