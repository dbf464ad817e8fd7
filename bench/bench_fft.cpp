// The transforms against the literal loops and against FFTW (complex-to-complex, double, planned
// once outside the timed loop): Fast is the path the processor picks, Portable the build on pairs of
// 16-byte vectors that other compilers and processors run. Every iteration starts from the same
// random input, restored with the timer paused, so no run works on overflowed or denormal values.
// Each benchmark is repeated; the closing table sets the medians against FFTW's median from the
// same run.

#include "quenmoor/analysis/fft.h"

#include "../analysis/src/fft_path.h"
#include "../analysis/src/fft_reference.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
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

// Runs a benchmark with the transforms forced onto one path, then gives the choice back.
template <typename Run> void onPath(quenmoor::FftPath path, Run run) {
    quenmoor::setFftPath(path);
    run();
    quenmoor::setFftPath(quenmoor::FftPath::Auto);
}

void Fast_ForwardFFT(benchmark::State& state) {
    runOn1D(state, [](std::vector<Complex>& a, int n) { quenmoor::ForwardFFT(a, n); });
}
void Fast_InverseFFT(benchmark::State& state) {
    runOn1D(state, [](std::vector<Complex>& a, int n) { quenmoor::InverseFFT(a, n); });
}
void Portable_ForwardFFT(benchmark::State& state) {
    onPath(quenmoor::FftPath::Portable, [&] { Fast_ForwardFFT(state); });
}
void Portable_InverseFFT(benchmark::State& state) {
    onPath(quenmoor::FftPath::Portable, [&] { Fast_InverseFFT(state); });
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

void Fftw_ForwardFFT(benchmark::State& state) {
    runFftw(state, static_cast<int>(state.range(0)), 1, FFTW_BACKWARD);
}
void Fftw_InverseFFT(benchmark::State& state) {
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

void Fast_ForwardFFT2D(benchmark::State& state) {
    runOn2D(state, [](ComplexGrid& a, int n) { quenmoor::ForwardFFT2D(a, n, n); });
}
void Portable_ForwardFFT2D(benchmark::State& state) {
    onPath(quenmoor::FftPath::Portable, [&] { Fast_ForwardFFT2D(state); });
}
void Literal_ForwardFFT2D(benchmark::State& state) {
    runOn2D(state, [](ComplexGrid& a, int n) { quenmoor::literal::ForwardFFT2D(a, n, n); });
}
void Fftw_ForwardFFT2D(benchmark::State& state) {
    runFftw(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), FFTW_BACKWARD);
}

// Prints what the console reporter prints, then for every transform and size the median CPU time of
// each way divided by FFTW's median: "Portable 2.10" means 2.1 times as long as FFTW. CPU time, as
// wall time on a shared machine counts the other processes' turns too.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median)) continue;
            const std::string& name = run.run_name.function_name;
            const std::size_t cut = name.find('_');
            if (cut == std::string::npos) continue;
            // A median replaces the single runs it summarises.
            const Key key{name.substr(cut + 1), run.run_name.args};
            if (median || !medians_[key].count(name.substr(0, cut)))
                medians_[key][name.substr(0, cut)] = run.GetAdjustedCPUTime();
        }
    }

    void Finalize() override {
        std::printf("\nMedian CPU time as a multiple of FFTW's in this run:\n");
        for (const auto& [key, ways] : medians_) {
            const auto fftw = ways.find("Fftw");
            if (fftw == ways.end() || fftw->second <= 0) continue;
            std::printf("  %-14s %-8s", key.first.c_str(), key.second.c_str());
            for (const char* way : {"Fast", "Portable", "Literal"}) {
                const auto it = ways.find(way);
                if (it != ways.end()) std::printf("  %s %.2f", way, it->second / fftw->second);
            }
            std::printf("\n");
        }
        ConsoleReporter::Finalize();
    }

  private:
    using Key = std::pair<std::string, std::string>; // transform, size
    std::map<Key, std::map<std::string, double>> medians_;
};

void medianOfFive(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(Fast_ForwardFFT)->Arg(32768)->Arg(8192)->Apply(medianOfFive);
BENCHMARK(Portable_ForwardFFT)->Arg(32768)->Arg(8192)->Apply(medianOfFive);
BENCHMARK(Fftw_ForwardFFT)->Arg(32768)->Arg(8192)->Apply(medianOfFive);
BENCHMARK(Literal_ForwardFFT)->Arg(32768)->Arg(8192)->Apply(medianOfFive);
BENCHMARK(Fast_InverseFFT)->Arg(32768)->Apply(medianOfFive);
BENCHMARK(Portable_InverseFFT)->Arg(32768)->Apply(medianOfFive);
BENCHMARK(Fftw_InverseFFT)->Arg(32768)->Apply(medianOfFive);
BENCHMARK(Literal_InverseFFT)->Arg(32768)->Apply(medianOfFive);
BENCHMARK(Fast_ForwardFFT2D)->Arg(256)->Apply(medianOfFive);
BENCHMARK(Portable_ForwardFFT2D)->Arg(256)->Apply(medianOfFive);
BENCHMARK(Fftw_ForwardFFT2D)->Arg(256)->Apply(medianOfFive);
BENCHMARK(Literal_ForwardFFT2D)->Arg(256)->Apply(medianOfFive);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
