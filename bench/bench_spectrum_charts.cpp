// The data page's polar view (both maps with a line for every bin) and octave chart, on a
// voice-like spectrum whose every bin is long enough to draw.

#include "quenmoor/analysis/colour.h"
#include "quenmoor/viewer/data_page/octave_chart.h"
#include "quenmoor/viewer/data_page/spectrum_charts.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

using namespace quenmoor;

namespace {

// Twenty harmonics of 220 Hz over a noise floor of a few per cent of the peak. Seeded.
struct VoicedSpectrum {
    std::vector<Complex> spectrum = std::vector<Complex>(32769);
    std::vector<double> magnitude = std::vector<double>(32769);
    std::vector<double> phase = std::vector<double>(32769);
    std::vector<Colour> colour = std::vector<Colour>(32769);
    double peak = 0;

    VoicedSpectrum() {
        std::mt19937 generator(11);
        std::uniform_real_distribution<double> noise(-20.0, 20.0);
        for (int p = 1; p <= kChartLastPosition; ++p) spectrum[p] = {noise(generator), noise(generator) + 60};
        for (int h = 1; h <= 20; ++h) spectrum[static_cast<int>(h * 225.28) + 1] = {3000.0 / h, -1000.0 / h};
        for (int p = 1; p <= kChartLastPosition; ++p) {
            magnitude[p] = std::hypot(spectrum[p].re, spectrum[p].im);
            phase[p] = phaseDegrees(spectrum[p].re, spectrum[p].im);
            colour[p] = HslToRgb(static_cast<int>(phase[p] + 330) % 360, 1, 0.5);
            if (p > 1 && magnitude[p] > peak) peak = magnitude[p];
        }
    }
    ChartSource source() const { return {spectrum, magnitude, phase, colour, peak}; }
};

void BM_PolarMaps(benchmark::State& state) {
    const VoicedSpectrum voiced;
    for (auto _ : state) {
        PolarMaps maps = DrawPolarMaps(voiced.source());
        if (maps.octaveLines.size() != 16383) state.SkipWithError("a bin drew no line");
        benchmark::DoNotOptimize(maps);
    }
}
BENCHMARK(BM_PolarMaps)->Unit(benchmark::kMillisecond);

void BM_OctaveChart(benchmark::State& state) {
    const VoicedSpectrum voiced;
    for (auto _ : state) {
        OctaveChart chart = DrawOctaveChart(voiced.source(), 0.9765625, {});
        benchmark::DoNotOptimize(chart);
    }
}
BENCHMARK(BM_OctaveChart)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
