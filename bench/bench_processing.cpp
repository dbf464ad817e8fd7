// The wave analysis stage (WaveMap) on a three-second "voice" recording in a temporary root: the
// folder preparation, four 32768-point and one 8192-point transforms, the data files and the two
// portacles.

#include "quenmoor/analysis/program_state.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/wave_analysis.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/installed_layout.h"
#include "quenmoor/platform/wav_header.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

// A 180 Hz voice-like tone with ten harmonics and a little noise, three seconds at 32000 Hz.
std::vector<std::uint8_t> threeSecondVoice() {
    const int n = 3 * 32000;
    const double pi = 4 * std::atan(1.0);
    std::mt19937 generator(3);
    std::uniform_real_distribution<double> noise(-200.0, 200.0);
    const auto header = canonicalWavHeader(1, 32000, 16, static_cast<std::uint32_t>(2 * n));
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.resize(44 + 2 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        double v = noise(generator);
        for (int h = 1; h <= 10; ++h) v += 8000.0 / h * std::sin(2 * pi * 180 * h * i / 32000 + h);
        writeLE16(&bytes[44 + 2 * static_cast<std::size_t>(i)],
                  static_cast<std::uint16_t>(
                      static_cast<std::int16_t>(std::clamp(std::nearbyint(v), -32768.0, 32767.0))));
    }
    return bytes;
}

void BM_WaveMap(benchmark::State& bench) {
    const fs::path rootPath =
        fs::temp_directory_path() / ("quenmoor-bench-wavemap-" + std::to_string(std::random_device{}()));
    fs::remove_all(rootPath);
    ProgramState program{RootFolder{rootPath}, {}, {}};
    ensureInstalledLayout(program.root);
    writeWholeFile(program.root.waves() / "Bench Voice.wav", threeSecondVoice());

    ProcessingState state(program);
    state.selectedFile = "Bench Voice.wav";
    state.waveKind = checkWaveFile(program.root.waves() / state.selectedFile);
    program.processedVoicing = voicingNameOf(state.selectedFile);
    const ProcessingHooks hooks{[] {}, [](const std::string&) {}, {}};

    for (auto _ : bench) {
        clearWorkingSurfaces(state);
        WaveMap(state, hooks);
        benchmark::DoNotOptimize(state.picture[2].pixels().data());
    }
    bench.SetLabel("3 s voice recording");
    fs::remove_all(rootPath);
}
BENCHMARK(BM_WaveMap)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
