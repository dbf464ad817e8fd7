// The rendering channels' two clicks that the user waits for: compute (the computation and the five
// files) and play, from the click until the sound is heard. The play benchmark needs the private
// sound server of scripts/sound-server.sh and times the click up to the first loud sample that the
// monitor of the output hears, which bounds from above when the sound reached the server. Also what
// watching the outputs costs: setting the watch up at start-up, and each look of its timer.

#include "bench_support.h"
#include "quenmoor/platform/qt/device_watch.h"
#include "quenmoor/platform/qt/sound_player.h"
#include "quenmoor/rendering/rendering_channels.h"
#include "quenmoor/rendering/rendering_computation.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

// Harmonics of 187.5 Hz with falling strength, the spectrum of a plain voiced sound.
std::vector<Complex> voicedSpectrum() {
    std::vector<Complex> x(kRenderingPoints + 1);
    for (int h = 1; h <= 40; ++h) x[192 * h + 1] = {8000.0 / h, -5000.0 / h};
    return x;
}

void BM_ComputeClick(benchmark::State& state) {
    BenchRoot temp;
    const auto spectrum = voicedSpectrum();
    RenderingChannels channels;
    RenderingChannel& channel = channels[1];
    for (auto _ : state) {
        SetDensity(channel, DensityPart::Real, channel.real.value == 16384 ? 16385 : 16384);
        ComputeClicked(channel, spectrum, temp.program.root);
        benchmark::DoNotOptimize(channel.real.partials);
    }
}
BENCHMARK(BM_ComputeClick)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

std::optional<QAudioDevice> deviceCalled(const QList<QAudioDevice>& devices, const char* description) {
    for (const QAudioDevice& d : devices)
        if (d.description() == QString::fromLatin1(description)) return d;
    return std::nullopt;
}

void BM_PlayClickToSound(benchmark::State& state) {
    const auto output = deviceCalled(QMediaDevices::audioOutputs(), "Quenmoor_Test_A");
    const auto monitor = deviceCalled(QMediaDevices::audioInputs(), "Quenmoor_Monitor_A");
    if (!output || !monitor) {
        state.SkipWithError("no private sound server: source scripts/sound-server.sh, start_sound_server");
        return;
    }
    BenchRoot temp;
    const auto spectrum = voicedSpectrum();
    RenderingChannels channels;
    RenderingChannel& channel = channels[2];
    ComputeClicked(channel, spectrum, temp.program.root);

    SoundPlayer player;
    const auto descriptions = player.deviceDescriptions();
    for (std::size_t i = 0; i < descriptions.size(); ++i)
        if (descriptions[i] == "Quenmoor_Test_A") player.setDevice(static_cast<int>(i) + 1);
    ChannelPlayback playback;
    playback.root = temp.program.root;
    playback.yield = [] { QCoreApplication::processEvents(); };
    playback.secondsSinceMidnight = [] { return 0.0; };

    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setChannelCount(1);
    format.setSampleRate(32000);
    QAudioSource recorder(*monitor, format);
    // Small fragments, so that the monitor adds little of its own delay.
    recorder.setBufferSize(format.bytesForDuration(10000));
    QIODevice* heard = recorder.start();
    const auto loudSampleArrived = [heard] {
        const QByteArray bytes = heard->readAll();
        const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.constData());
        for (qsizetype i = 0; i < bytes.size() / 2; ++i)
            if (std::abs(int{samples[i]}) > 1000) return true;
        return false;
    };

    // Until the monitor has run a while, its own start-up delay (over a second) would be measured.
    const auto drain = [&](int quietMs) {
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < quietMs) {
            QCoreApplication::processEvents();
            if (loudSampleArrived()) quiet.restart();
            QThread::msleep(2);
        }
    };
    drain(2000);
    for (auto _ : state) {
        // Silence, and everything the monitor heard before, drained.
        if (channel.playing()) PlayClicked(channel, player, playback);
        drain(300);
        const auto started = std::chrono::steady_clock::now();
        PlayClicked(channel, player, playback);
        while (!loudSampleArrived()) {
            QCoreApplication::processEvents();
            QThread::usleep(200);
            if (std::chrono::steady_clock::now() - started > std::chrono::seconds(5)) {
                state.SkipWithError("the sound never reached the monitor");
                return;
            }
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    if (channel.playing()) PlayClicked(channel, player, playback);
    recorder.stop();
}
BENCHMARK(BM_PlayClickToSound)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Start-up sets the watch up after the players have listed the outputs, as here.
void BM_OutputWatchSetUp(benchmark::State& state) {
    benchmark::DoNotOptimize(QMediaDevices::audioOutputs());
    for (auto _ : state) {
        OutputWatch watch;
        benchmark::DoNotOptimize(&watch);
    }
}
BENCHMARK(BM_OutputWatchSetUp)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One look of the timer when nothing changed.
void BM_OutputWatchLook(benchmark::State& state) {
    OutputWatch watch;
    for (auto _ : state) watch.check();
}
BENCHMARK(BM_OutputWatchLook)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // The sound players need an application object; no window is shown.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
