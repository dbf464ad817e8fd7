// The transforms against the literal loops and against FFTW (complex-to-complex, double, planned
// once outside the timed loop). Every iteration starts from the same random input, restored with
// the timer paused, so no run works on overflowed or denormal values.

#include "quenmoor/analysis/fft.h"

#include "../analysis/src/fft_reference.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using quenmoor::Complex;
using quenmoor::ComplexGrid;

std::vector<Complex> randomArray(int n) {
    std::mt19937_64 gen(42);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<Complex> a(n + 1);
    for (int k = 1; k <= n; ++k) a[k] = {value(gen), value(gen)};
    return a;
}

template <typename Transform> void runOn1D(benchmark::State& state, Transform transform) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<Complex> input = randomArray(n);
    std::vector<Complex> a = input;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(a.data(), input.data(), input.size() * sizeof(Complex));
        state.ResumeTiming();
        transform(a, n);
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
}

void Ours_ForwardFFT(benchmark::State& state) {
    runOn1D(state, [](std::vector<Complex>& a, int n) { quenmoor::ForwardFFT(a, n); });
}
void Ours_InverseFFT(benchmark::State& state) {
    runOn1D(state, [](std::vector<Complex>& a, int n) { quenmoor::InverseFFT(a, n); });
}
void Literal_ForwardFFT(benchmark::State& state) {
    runOn1D(state, [](std::vector<Complex>& a, int n) { quenmoor::literal::ForwardFFT(a, n); });
}
void Literal_InverseFFT(benchmark::State& state) {
    runOn1D(state, [](std::vector<Complex>& a, int n) { quenmoor::literal::InverseFFT(a, n); });
}

void runFftw(benchmark::State& state, int n1, int n2, int sign) {
    const int n = n1 * n2;
    fftw_complex* data = fftw_alloc_complex(n);
    const fftw_plan plan = n2 == 1 ? fftw_plan_dft_1d(n1, data, data, sign, FFTW_MEASURE)
                                   : fftw_plan_dft_2d(n2, n1, data, data, sign, FFTW_MEASURE);
    const std::vector<Complex> input = randomArray(n);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(data, input.data() + 1, n * sizeof(fftw_complex));
        state.ResumeTiming();
        fftw_execute(plan);
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(plan);
    fftw_free(data);
}

void Fftw_Forward(benchmark::State& state) {
    runFftw(state, static_cast<int>(state.range(0)), 1, FFTW_BACKWARD);
}
void Fftw_Inverse(benchmark::State& state) {
    runFftw(state, static_cast<int>(state.range(0)), 1, FFTW_FORWARD);
}

template <typename Transform> void runOn2D(benchmark::State& state, Transform transform) {
    const int n = static_cast<int>(state.range(0));
    ComplexGrid input(n, n);
    std::mt19937_64 gen(42);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int i2 = 1; i2 <= n; ++i2)
        for (int i1 = 1; i1 <= n; ++i1) input(i1, i2) = {value(gen), value(gen)};
    ComplexGrid a = input;
    const std::size_t bytes = sizeof(Complex) * (n + 1) * (n + 1);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(&a(0, 0), &input(0, 0), bytes);
        state.ResumeTiming();
        transform(a, n);
        benchmark::DoNotOptimize(&a(0, 0));
        benchmark::ClobberMemory();
    }
}

void Ours_ForwardFFT2D(benchmark::State& state) {
    runOn2D(state, [](ComplexGrid& a, int n) { quenmoor::ForwardFFT2D(a, n, n); });
}
void Literal_ForwardFFT2D(benchmark::State& state) {
    runOn2D(state, [](ComplexGrid& a, int n) { quenmoor::literal::ForwardFFT2D(a, n, n); });
}
void Fftw_Forward2D(benchmark::State& state) {
    runFftw(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), FFTW_BACKWARD);
}

} // namespace

BENCHMARK(Ours_ForwardFFT)->Arg(32768)->Arg(8192)->Unit(benchmark::kMicrosecond);
BENCHMARK(Fftw_Forward)->Arg(32768)->Arg(8192)->Unit(benchmark::kMicrosecond);
BENCHMARK(Literal_ForwardFFT)->Arg(32768)->Arg(8192)->Unit(benchmark::kMicrosecond);
BENCHMARK(Ours_InverseFFT)->Arg(32768)->Unit(benchmark::kMicrosecond);
BENCHMARK(Fftw_Inverse)->Arg(32768)->Unit(benchmark::kMicrosecond);
BENCHMARK(Literal_InverseFFT)->Arg(32768)->Unit(benchmark::kMicrosecond);
BENCHMARK(Ours_ForwardFFT2D)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(Fftw_Forward2D)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(Literal_ForwardFFT2D)->Arg(256)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
