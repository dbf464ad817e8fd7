// The sung pitch read from a voicing's spectrum: a sung vowel folded into one period as the wave
// analysis folds it, at a low bass and at a soprano pitch (where the search has the most and the
// fewest harmonics to weigh), and a spectrum of noise, which has no pitch.

#include "quenmoor/analysis/fft.h"
#include "quenmoor/analysis/sung_pitch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace quenmoor;

namespace {

// Two seconds of a vowel at f0 (harmonics falling by 6 dB an octave, a formant near 700 Hz and a
// vibrato of 30 cents), or of noise when f0 is 0, folded into 32768 samples; bins from 0 Hz.
std::vector<Complex> foldedSpectrum(double f0) {
    const double pi = 4 * std::atan(1.0);
    std::vector<double> fold(32768);
    std::mt19937 generator(9);
    std::normal_distribution<double> noise(0.0, f0 > 0 ? 0.01 : 1.0);
    double cycle = 0;
    for (int i = 0; i < 64000; ++i) {
        const double t = i / 32000.0;
        cycle += f0 * std::exp2(0.3 / 12 * std::sin(2 * pi * 5.5 * t)) / 32000;
        double s = noise(generator);
        for (int h = 1; f0 > 0 && h * f0 < 8000; ++h)
            s += std::sin(2 * pi * h * cycle + h) / h / (1 + std::pow((h * f0 - 700) / 300, 2));
        fold[static_cast<std::size_t>(i % 32768)] += s;
    }
    const double peak = std::fabs(*std::max_element(
        fold.begin(), fold.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); }));
    std::vector<Complex> spectrum(32769);
    for (int k = 1; k <= 32768; ++k)
        spectrum[static_cast<std::size_t>(k)] = {fold[static_cast<std::size_t>(k - 1)] / peak, 0};
    ForwardFFT(spectrum, 32768);
    return {spectrum.begin() + 1, spectrum.end()};
}

void BM_SungPitch(benchmark::State& state) {
    const std::vector<Complex> spectrum = foldedSpectrum(static_cast<double>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(estimateSungPitch(spectrum));
}
BENCHMARK(BM_SungPitch)
    ->Arg(65)
    ->Arg(220)
    ->Arg(1046)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
