// The log-spectral matrix stage and the matrix image stage on realistic portacles: those the wave
// analysis draws for a three-second voice-like recording (harmonics of 220 Hz with a little noise),
// or, should that stage fail, random points merged the way it draws them.

#include "quenmoor/analysis/log_spectral_matrices.h"
#include "quenmoor/analysis/matrix_images.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/analysis/wave_analysis.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/installed_layout.h"
#include "quenmoor/platform/wav_header.h"

#include "../analysis/src/matrix_chart_tables.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <random>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

std::vector<std::uint8_t> voiceLikeRecording() {
    const int n = 3 * 32000;
    const double pi = 4 * std::atan(1.0);
    std::mt19937 generator(7);
    std::normal_distribution<double> noise(0.0, 300.0);
    std::vector<std::uint8_t> bytes(44 + 2 * static_cast<std::size_t>(n));
    const auto header = canonicalWavHeader(1, 32000, 16, static_cast<std::uint32_t>(2 * n));
    std::copy(header.begin(), header.end(), bytes.begin());
    for (int i = 0; i < n; ++i) {
        double v = noise(generator);
        for (int h = 1; h <= 12; ++h) v += 9000.0 / h * std::sin(2 * pi * 220 * h * i / 32000 + h);
        const auto s = static_cast<std::int16_t>(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
        bytes[44 + 2 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(s & 255);
        bytes[45 + 2 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((s >> 8) & 255);
    }
    return bytes;
}

// 8192 points over the disc, merged by OR, with colours and greys that depend on the ring.
void drawMergedPoints(ProcessingState& state) {
    std::mt19937 generator(11);
    std::normal_distribution<double> spread(0.0, 40.0);
    Bitmap& magnitude = state.picture[2];
    Bitmap& chroma = state.picture[5];
    magnitude.clear(0);
    chroma.clear(0);
    magnitude.setDrawMode(DrawMode::Merge);
    chroma.setDrawMode(DrawMode::Merge);
    for (int k = 0; k < 8192; ++k) {
        const int x = std::clamp(static_cast<int>(std::nearbyint(128 + spread(generator))), 1, 255);
        const int y = std::clamp(static_cast<int>(std::nearbyint(128 + spread(generator))), 1, 255);
        const int ring = static_cast<int>(std::hypot(x - 128, y - 128));
        const int g = 255 - std::min(255, ring * 2);
        magnitude.setPixel(x, y, rgb(g, g, g));
        chroma.setPixel(x, y, rgb((ring * 37) % 256, (ring * 91) % 256, (ring * 53) % 256));
    }
    magnitude.setDrawMode(DrawMode::Copy);
    chroma.setDrawMode(DrawMode::Copy);
}

// A temporary root with one voicing folder and the portacles of one recording on the surfaces.
class StageFixture {
  public:
    StageFixture() {
        folder_ = fs::temp_directory_path() / ("quenmoor-bench-" + std::to_string(std::random_device{}()));
        program_.root = RootFolder{folder_};
        ensureInstalledLayout(program_.root);
        writeWholeFile(program_.root.waves() / "voice like.wav", voiceLikeRecording());
        program_.processedVoicing = "voice like";
        state.selectedFile = "voice like.wav";
        state.waveKind = WaveKind::Voice;
        BuildChartTables(state);
        try {
            WaveMap(state, {});
            source = "wave analysis";
        } catch (const std::exception& e) {
            std::cerr << "wave analysis failed (" << e.what() << "); using merged random points\n";
            fs::create_directories(state.voicingFolder());
            drawMergedPoints(state);
            source = "merged random points";
        }
        magnitudePortacle = state.picture[2];
        chromaPortacle = state.picture[5];
        const auto& pixels = chromaPortacle.pixels();
        source += ", " + std::to_string(pixels.size() - std::count(pixels.begin(), pixels.end(), 0u)) +
                  " lit pixels";
    }
    ~StageFixture() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    void restorePortacles() {
        state.picture[2] = magnitudePortacle;
        state.picture[5] = chromaPortacle;
    }

  private:
    fs::path folder_;
    ProgramState program_;

  public:
    ProcessingState state{program_};
    Bitmap magnitudePortacle, chromaPortacle;
    std::string source;
};

StageFixture& fixture() {
    static StageFixture f;
    return f;
}

void BM_LogFFT(benchmark::State& s) {
    StageFixture& f = fixture();
    s.SetLabel(f.source);
    for (auto _ : s) {
        f.restorePortacles();
        LogFFT(f.state);
        benchmark::DoNotOptimize(f.state.matrixColours.data());
    }
}
BENCHMARK(BM_LogFFT)->Unit(benchmark::kMillisecond);

void BM_ChartStatistics(benchmark::State& s) {
    StageFixture& f = fixture();
    f.restorePortacles();
    LogFFT(f.state);
    for (auto _ : s) {
        fillChartTables(f.state);
        benchmark::DoNotOptimize(f.state.chartValues(2, 1, 3));
    }
}
BENCHMARK(BM_ChartStatistics)->Unit(benchmark::kMillisecond);

void BM_SaveMaps(benchmark::State& s) {
    StageFixture& f = fixture();
    f.restorePortacles();
    LogFFT(f.state);
    for (auto _ : s) SaveMaps(f.state, {});
}
BENCHMARK(BM_SaveMaps)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
