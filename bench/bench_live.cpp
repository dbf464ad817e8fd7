// The live analysis and its view: quenmoor-cli pitch-track over a three-minute recording (goal: under
// a second), and the recorder's live view at 1920 × 1080 taking a thirtieth of a second of sound and
// painting it, as it does 30 times a second (goal: under 15 % of one core, the counter
// core_percent_at_30fps). The latency from a tone's onset to its note on screen is live_latency's.

#include "quenmoor/live/pitch_track.h"
#include "quenmoor/recorder/ui/live_view.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <numbers>
#include <vector>

using namespace quenmoor;

namespace {

// A sung phrase: notes of a second with vibrato, a breath between, twelve harmonics.
std::vector<float> sungPhrase(int rate, double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(rate * seconds));
    double phase = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const int note = static_cast<int>(t) % 8;
        if (std::fmod(t, 1.0) > 0.85) continue;
        const double hz =
            196 * std::pow(2.0, (2 * note + 0.4 * std::sin(2 * std::numbers::pi * 5.5 * t)) / 12);
        phase += hz / rate;
        double v = 0;
        for (int k = 1; k <= 12; ++k) v += std::sin(2 * std::numbers::pi * k * phase) / k;
        samples[i] = static_cast<float>(0.2 * v);
    }
    return samples;
}

// At hops of 10 ms (pitch-track's own) and 8 ms (the live view's), in samples at 32000 Hz.
void BM_PitchTrackThreeMinutes(benchmark::State& state) {
    const std::vector<float> samples = sungPhrase(32000, 180);
    const int hop = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(pitchTrackCsv(samples, 32000, hop));
}
BENCHMARK(BM_PitchTrackThreeMinutes)->Arg(320)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LiveViewAt30Fps1920x1080(benchmark::State& state) {
    const int rate = 32000;
    const std::vector<float> samples = sungPhrase(rate, 20);
    LiveView view;
    view.resize(1920, 1080);
    view.show();
    const std::size_t step = rate / 30;
    std::size_t at = 0;
    // Ten seconds first, so the spectrogram is full as it would be.
    view.takeSamples(std::span(samples).first(10 * rate), rate);
    at = 10 * rate;
    const std::clock_t start = std::clock();
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (at + step > samples.size()) at = 0;
        view.takeSamples(std::span(samples).subspan(at, step), rate);
        at += step;
        view.repaint();
        ++frames;
    }
    const double cpuSeconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    state.counters["core_percent_at_30fps"] = 100 * cpuSeconds / static_cast<double>(frames) * 30;
}
BENCHMARK(BM_LiveViewAt30Fps1920x1080)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
