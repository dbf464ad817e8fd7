// The rendering computation on a voiced spectrum and the reinforcement set, writing into a
// temporary root folder with the installed layout.

#include "quenmoor/analysis/fft.h"
#include "quenmoor/platform/installed_layout.h"
#include "quenmoor/platform/wav_header.h"
#include "quenmoor/rendering/rendering_computation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

// A temporary root folder with the installed layout, removed again at the end.
class BenchRoot {
  public:
    BenchRoot() {
        std::random_device device;
        path_ = fs::temp_directory_path() / ("quenmoor-bench-rendering-" + std::to_string(device()));
        fs::create_directories(path_);
        root_ = RootFolder{path_};
        ensureInstalledLayout(root_, renderingLayoutFiles(root_));
    }
    ~BenchRoot() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const RootFolder& root() const { return root_; }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
    RootFolder root_;
};

// The spectrum of one period of a voiced sound: 40 harmonics of 187.5 Hz with falling strength and
// assorted phases, over a little noise.
std::vector<Complex> voicedSpectrum() {
    const double pi = 4 * std::atan(1.0);
    std::mt19937 generator(2026);
    std::normal_distribution<double> noise(0.0, 30.0);
    std::vector<Complex> x(kRenderingPoints + 1);
    for (int n = 0; n < kRenderingPoints; ++n) {
        double s = noise(generator);
        for (int h = 1; h <= 40; ++h)
            s += 8000.0 / h * std::sin(2 * pi * 192 * h * n / kRenderingPoints + 0.7 * h);
        x[n + 1] = {s, 0.0};
    }
    ForwardFFT(x, kRenderingPoints);
    return x;
}

void BM_ComputeRendering(benchmark::State& state) {
    BenchRoot temp;
    const auto spectrum = voicedSpectrum();
    const int d = static_cast<int>(state.range(0));
    RenderingPartials partials;
    for (auto _ : state) {
        partials = ComputeRendering(spectrum, d, d, 'a', temp.root());
        benchmark::DoNotOptimize(partials);
    }
    state.counters["partialsR"] = partials.partialsR;
    state.counters["partialsI"] = partials.partialsI;
}
BENCHMARK(BM_ComputeRendering)
    ->Arg(16384)
    ->Arg(31000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_BuildReinforcement(benchmark::State& state) {
    BenchRoot temp;
    std::mt19937 generator(7);
    const auto header = canonicalWavHeader(2, 32000, 16, 131072);
    std::vector<char> bytes(header.begin(), header.end());
    for (int i = 0; i < 131072; ++i) bytes.push_back(static_cast<char>(generator()));
    const fs::path noise = temp.root().matrices() / "voicing.wav";
    std::ofstream(noise, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    for (auto _ : state) BuildReinforcement(noise, temp.root());
}
BENCHMARK(BM_BuildReinforcement)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
