// The log-spectral matrix stage and the matrix image stage on realistic portacles: those the wave
// analysis draws for a three-second voice-like recording (harmonics of 220 Hz with a slow vibrato
// and a little noise), or, should that stage fail, random points merged the way it draws them.

#include "quenmoor/analysis/matrix_images.h"
#include "quenmoor/analysis/matrix_synthesis.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/analysis/wave_analysis.h"
#include "quenmoor/platform/files.h"

#include "../analysis/src/matrix_chart_tables.h"
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <random>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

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
        ProgramState& program = root_.program;
        writeWholeFile(program.root.waves() / "voice like.wav", voiceLikeRecording());
        program.processedVoicing = "voice like";
        state.recordingFile = "voice like.wav";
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

    void restorePortacles() {
        state.picture[2] = magnitudePortacle;
        state.picture[5] = chromaPortacle;
    }

  private:
    BenchRoot root_;

  public:
    ProcessingState state{root_.program};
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
