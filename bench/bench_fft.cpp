// The transforms against the literal loops and against FFTW (complex-to-complex, double, planned
// once outside the timed loop): Fast is the path the processor picks, Portable the build on pairs of
// 16-byte vectors that other compilers and processors run. Every iteration starts from the same
// random input, restored with the timer paused, so no run works on overflowed or denormal values.
// Each benchmark is repeated; the closing table sets the medians against FFTW's median from the
// same run.
//
// Medians of separate runs drift by a tenth between runs on a shared machine, as the other processes'
// load changes from one benchmark to the next. The Paired benchmarks therefore take turns instead:
// each round restores the same input for three FFTW plans and for each of our paths, in an order that
// rotates from round to round, and times every single call by the thread's CPU clock. The ratio
// reported is the median over all rounds of our time divided by the fastest plan's time in the same
// round.

#include "quenmoor/analysis/fft.h"

#include "../analysis/src/fft_path.h"
#include "../analysis/src/fft_reference.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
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

ComplexGrid randomGrid(int n) {
    ComplexGrid grid(n, n);
    std::mt19937_64 gen(42);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int i2 = 1; i2 <= n; ++i2)
        for (int i1 = 1; i1 <= n; ++i1) grid(i1, i2) = {value(gen), value(gen)};
    return grid;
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
    const ComplexGrid input = randomGrid(n);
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

// The thread's CPU time in nanoseconds.
long long cpuNow() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

double medianOf(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// What reading the clock itself costs: subtracted from every timed call.
double clockCost() {
    static const double cost = [] {
        std::vector<double> d(2001);
        for (double& x : d) {
            const long long t0 = cpuNow();
            x = static_cast<double>(cpuNow() - t0);
        }
        return medianOf(d);
    }();
    return cost;
}

// One contestant of a paired benchmark: restore puts the input back (untimed), run transforms it.
struct Contestant {
    std::string name;
    std::function<void()> restore, run;
};

// Runs `rounds` rounds of every contestant and reports, for each of ours, the median of its
// per-round time ratio to FFTW's, with the median CPU times in microseconds. The contestants named
// "Fftw" are FFTW's plans; the one with the lowest median is the yardstick.
void takeTurns(benchmark::State& state, const std::vector<Contestant>& all, int rounds) {
    const std::size_t ways = all.size();
    std::vector<std::vector<double>> times(ways, std::vector<double>(rounds));
    for (auto _ : state) {
        for (const Contestant& c : all) { // one untimed warm-up each
            c.restore();
            c.run();
        }
        for (int round = 0; round < rounds; ++round)
            for (std::size_t i = 0; i < ways; ++i) {
                const std::size_t way = (i + round) % ways;
                all[way].restore();
                const long long t0 = cpuNow();
                all[way].run();
                const long long t1 = cpuNow();
                times[way][round] = static_cast<double>(t1 - t0) - clockCost();
            }
    }
    std::vector<double> medians(ways);
    std::size_t fftw = ways;
    for (std::size_t i = 0; i < ways; ++i) {
        medians[i] = medianOf(times[i]);
        if (all[i].name == "Fftw" && (fftw == ways || medians[i] < medians[fftw])) fftw = i;
    }
    state.counters["Fftw_us"] = medians[fftw] / 1000;
    for (std::size_t i = 0; i < ways; ++i) {
        if (all[i].name == "Fftw") continue;
        state.counters[all[i].name + "_us"] = medians[i] / 1000;
        std::vector<double> ratios(rounds);
        for (int round = 0; round < rounds; ++round) ratios[round] = times[i][round] / times[fftw][round];
        state.counters[all[i].name] = medianOf(ratios);
    }
}

// FFTW's transform in place (an n2 × n1 grid when n2 > 1), each of `plans` plans measured afresh
// and working on its own array: measured planning on a loaded machine now and then settles on a
// plan half as fast again, which alone moved the ratio by a third. copyIn(data) puts the input in.
class FftwPlans {
  public:
    FftwPlans(int n1, int n2, int sign, int plans) {
        for (int i = 0; i < plans; ++i) {
            fftw_complex* data = fftw_alloc_complex(static_cast<std::size_t>(n1) * n2);
            fftw_forget_wisdom();
            plans_.push_back({data, n2 == 1 ? fftw_plan_dft_1d(n1, data, data, sign, FFTW_MEASURE)
                                            : fftw_plan_dft_2d(n2, n1, data, data, sign, FFTW_MEASURE)});
        }
    }
    ~FftwPlans() {
        for (const Plan& p : plans_) {
            fftw_destroy_plan(p.plan);
            fftw_free(p.data);
        }
    }
    template <typename CopyIn> void addTo(std::vector<Contestant>& all, CopyIn copyIn) const {
        for (const Plan& p : plans_)
            all.push_back({"Fftw", [p, copyIn] { copyIn(p.data); }, [p] { fftw_execute(p.plan); }});
    }

  private:
    struct Plan {
        fftw_complex* data;
        fftw_plan plan;
    };
    std::vector<Plan> plans_;
};

// Our transform on the fast path and on the portable one, each on its own array.
template <typename Data, typename Transform>
void addOurs(std::vector<Contestant>& all, const Data& input, std::vector<Data>& arrays,
             Transform transform) {
    arrays.assign(2, input);
    const quenmoor::FftPath paths[2] = {quenmoor::FftPath::Auto, quenmoor::FftPath::Portable};
    const char* names[2] = {"Fast", "Portable"};
    for (int i = 0; i < 2; ++i) {
        Data* a = &arrays[i];
        const quenmoor::FftPath path = paths[i];
        all.push_back({names[i],
                       [a, &input, path] {
                           quenmoor::setFftPath(path);
                           *a = input;
                       },
                       [a, transform] { transform(*a); }});
    }
}

constexpr int kFftwPlans = 3;

template <typename Transform>
void paired1D(benchmark::State& state, int sign, int rounds, Transform transform) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<Complex> input = randomArray(n);
    const FftwPlans fftw(n, 1, sign, kFftwPlans);
    std::vector<Contestant> all;
    fftw.addTo(all, [&input, n](fftw_complex* data) {
        std::memcpy(data, input.data() + 1, n * sizeof(fftw_complex));
    });
    std::vector<std::vector<Complex>> arrays;
    addOurs(all, input, arrays, [n, transform](std::vector<Complex>& a) { transform(a, n); });
    takeTurns(state, all, rounds);
    quenmoor::setFftPath(quenmoor::FftPath::Auto);
}

void Paired_ForwardFFT(benchmark::State& state) {
    paired1D(state, FFTW_BACKWARD, static_cast<int>(state.range(1)),
             [](std::vector<Complex>& a, int n) { quenmoor::ForwardFFT(a, n); });
}
void Paired_InverseFFT(benchmark::State& state) {
    paired1D(state, FFTW_FORWARD, static_cast<int>(state.range(1)),
             [](std::vector<Complex>& a, int n) { quenmoor::InverseFFT(a, n); });
}

void Paired_ForwardFFT2D(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const ComplexGrid input = randomGrid(n);
    const FftwPlans fftw(n, n, FFTW_BACKWARD, kFftwPlans);
    std::vector<Contestant> all;
    fftw.addTo(all, [&input, n](fftw_complex* data) {
        for (int i2 = 1; i2 <= n; ++i2)
            std::memcpy(data + (i2 - 1) * n, &input(1, i2), n * sizeof(fftw_complex));
    });
    std::vector<ComplexGrid> arrays;
    addOurs(all, input, arrays, [n](ComplexGrid& a) { quenmoor::ForwardFFT2D(a, n, n); });
    takeTurns(state, all, static_cast<int>(state.range(1)));
    quenmoor::setFftPath(quenmoor::FftPath::Auto);
}

// Prints what the console reporter prints, then for every transform and size the median CPU time of
// each way as a multiple of FFTW's from this run: "Portable 2.10" means 2.1 times as long as FFTW.
// Separate runs set the medians of whole benchmarks against each other; taking turns gives the
// Paired benchmarks' median per-round ratio and the median microseconds of a call. CPU time, as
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
            const std::string way = name.substr(0, cut);
            std::string size = run.run_name.args;
            if (way == "Paired") size = size.substr(0, size.find('/')); // the second argument is rounds
            Row& row = rows_[{name.substr(cut + 1), size}];
            if (way == "Paired") {
                for (const auto& [counter, value] : run.counters) row.paired[counter] = value.value;
                continue;
            }
            // A median replaces the single runs it summarises.
            if (median || !row.separate.count(way)) row.separate[way] = run.GetAdjustedCPUTime();
        }
    }

    // One column per way of measuring that ran; "Literal" appears among the separate runs only.
    void Finalize() override {
        bool separate = false, paired = false;
        for (const auto& [key, row] : rows_) {
            separate = separate || row.separate.count("Fftw");
            paired = paired || !row.paired.empty();
        }
        std::printf("\nMedian CPU time as a multiple of FFTW's in this run:\n  %-23s", "");
        if (separate) std::printf(" %-38s", "separate runs");
        if (paired) std::printf(" %-23s %s", "taking turns", "CPU us per call, taking turns");
        std::printf("\n");
        for (const auto& [key, row] : rows_) {
            std::printf("  %-14s %-8s", key.first.c_str(), key.second.c_str());
            const auto fftw = row.separate.find("Fftw");
            if (separate) {
                std::string ratios;
                for (const char* way : {"Fast", "Portable", "Literal"}) {
                    const auto it = row.separate.find(way);
                    if (fftw != row.separate.end() && fftw->second > 0 && it != row.separate.end())
                        ratios += format("%s %.2f  ", way, it->second / fftw->second);
                }
                std::printf(" %-38s", ratios.c_str());
            }
            if (paired) {
                std::string ratios, micro;
                for (const char* way : {"Fast", "Portable"}) {
                    const auto it = row.paired.find(way);
                    if (it != row.paired.end()) ratios += format("%s %.2f  ", way, it->second);
                }
                for (const char* way : {"Fast", "Portable", "Fftw"}) {
                    const auto us = row.paired.find(std::string(way) + "_us");
                    if (us != row.paired.end()) micro += format("%s %.1f  ", way, us->second);
                }
                std::printf(" %-23s %s", ratios.c_str(), micro.c_str());
            }
            std::printf("\n");
        }
        ConsoleReporter::Finalize();
    }

  private:
    static std::string format(const char* pattern, const char* way, double value) {
        char text[64];
        std::snprintf(text, sizeof text, pattern, way, value);
        return text;
    }
    struct Row {
        std::map<std::string, double> separate; // way -> median CPU time
        std::map<std::string, double> paired;   // counter -> value
    };
    using Key = std::pair<std::string, std::string>; // transform, size
    std::map<Key, Row> rows_;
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
// Sizes and rounds: about two seconds each on a quiet machine.
BENCHMARK(Paired_ForwardFFT)
    ->Args({32768, 2000})
    ->Args({8192, 8000})
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Paired_InverseFFT)->Args({32768, 1500})->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Paired_ForwardFFT2D)->Args({256, 700})->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
