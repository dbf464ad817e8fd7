// A whole processing run of a three-second voice recording, from the recording in Waves to the
// finished voicing folder, the PNG conversion of a run's nine pictures on its own, and a batch of
// a hundred such recordings on one job and on two (time per recording).
//
// The conversion works on the nine bitmaps of a real run, copied aside by a converter that then
// refuses them; should the run fail before that, it works on synthetic pictures of the same sizes
// and kinds of content.

#include "quenmoor/analysis/batch.h"
#include "quenmoor/analysis/processing_run.h"
#include "quenmoor/analysis/program_state.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/platform/bitmap.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/qt/png_conversion.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

constexpr const char* kLetters = "abcdefpqg";

struct Fixture : BenchRun {
    Fixture() : BenchRun(convertBitmapsToPng) {}
};

// Argument 1: the run may use a second thread and the converter every core; 0: one thread only,
// as when a batch keeps the other cores busy with recordings of its own.
void BM_ProcessingRun(benchmark::State& bench) {
    Fixture f;
    if (bench.range(0) == 0) {
        f.state.mayUseSecondThread = false;
        f.hooks.convertToPng = convertBitmapsToPngOnThisThread;
    }
    for (auto _ : bench) {
        bench.PauseTiming();
        f.placeRecording();
        bench.ResumeTiming();
        const RunOutcome outcome = runProcessing(f.state, f.hooks);
        if (!outcome.ok) {
            bench.SkipWithError(outcome.message.c_str());
            break;
        }
    }
}
BENCHMARK(BM_ProcessingRun)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Matrix-like: smooth colour fields crossed by fine structure; portacle-like: merged points on a
// black disc; chart-like: a light page with grid lines, bars and small dark marks.
Bitmap syntheticPicture(char letter) {
    std::mt19937 generator(static_cast<unsigned>(letter));
    std::uniform_int_distribution<int> small(0, 15);
    const double pi = 4 * std::atan(1.0);
    if (letter == 'g') {
        Bitmap b(789, 530, rgb(236, 236, 236));
        for (int x = 40; x < 789; x += 18) b.line(x, 20, x, 500, rgb(200, 200, 200));
        for (int y = 20; y < 510; y += 20) b.line(40, y, 770, y, rgb(200, 200, 200));
        for (int column = 0; column < 41; ++column)
            for (int band = 0; band < 4; ++band) {
                const int x = 42 + column * 18, top = 120 * band + 30 + small(generator) * 4;
                b.fillBox(x, top, x + 10, 120 * band + 130, rgb(60 * band, 120, 255 - 50 * band));
            }
        std::uniform_int_distribution<int> px(0, 788), py(0, 529);
        for (int k = 0; k < 6000; ++k) b.setPixel(px(generator), py(generator), rgb(20, 20, 20));
        return b;
    }
    Bitmap b(256, 256);
    if (letter == 'p' || letter == 'q') {
        std::normal_distribution<double> spread(0.0, 40.0);
        b.setDrawMode(DrawMode::Merge);
        for (int k = 0; k < 8192; ++k) {
            const int x = std::clamp(static_cast<int>(128 + spread(generator)), 0, 255);
            const int y = std::clamp(static_cast<int>(128 + spread(generator)), 0, 255);
            const int ring = static_cast<int>(std::hypot(x - 128, y - 128));
            const int g = 255 - std::min(255, ring * 2);
            b.setPixel(x, y, letter == 'p' ? rgb(g, g, g) : rgb(g, (ring * 37) & 255, (ring * 91) & 255));
        }
        return b;
    }
    const int k = letter - 'a';
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double u = std::sin(2 * pi * x / (64.0 + 16 * k)) * std::cos(2 * pi * y / 96.0);
            const int r = std::clamp(static_cast<int>(128 + 100 * u) + small(generator), 0, 255);
            const int g =
                std::clamp(static_cast<int>(128 + 100 * std::sin(u * 3 + k)) + small(generator), 0, 255);
            const int bl = std::clamp(static_cast<int>((x ^ y) & 255) / 2 + small(generator), 0, 255);
            b.setPixel(x, y, rgb(r, g, bl));
        }
    return b;
}

void BM_PngConversionOfNinePictures(benchmark::State& bench) {
    Fixture f;
    f.placeRecording();
    // The refusing converter copies the bitmaps aside first: the failed run removes its staging
    // folder with them.
    const fs::path kept = f.root.program.root.root / "kept pictures";
    createFolder(kept);
    ProcessingHooks refusing = f.hooks;
    refusing.convertToPng = [kept](const std::vector<PngConversion>& c) {
        for (const PngConversion& job : c)
            fs::copy_file(job.bitmap, kept / job.bitmap.filename(), fs::copy_options::overwrite_existing);
        return std::vector<std::string>(c.size(), "kept for the benchmark");
    };
    const RunOutcome outcome = runProcessing(f.state, refusing);
    std::vector<PngConversion> jobs;
    bool real = true;
    for (const char* x = kLetters; *x; ++x) {
        const std::string name = "Bench Ah (" + std::string(1, *x) + ")";
        const fs::path bitmap = kept / (name + ".bmp");
        real = real && fs::exists(bitmap);
        jobs.push_back({bitmap, kept / (name + ".png")});
    }
    if (!real) {
        std::cerr << "The processing run left no pictures (" << outcome.message
                  << "); converting synthetic ones.\n";
        for (std::size_t i = 0; i < jobs.size(); ++i) saveBmp(syntheticPicture(kLetters[i]), jobs[i].bitmap);
    }
    bench.SetLabel(real ? "pictures of a run" : "synthetic pictures");

    std::uintmax_t pngBytes = 0, bmpBytes = 0;
    for (auto _ : bench) {
        const auto results = convertBitmapsToPng(jobs);
        for (const auto& r : results)
            if (!r.empty()) bench.SkipWithError(r.c_str());
    }
    for (const auto& j : jobs) {
        bmpBytes += fs::file_size(j.bitmap);
        if (fs::exists(j.png)) pngBytes += fs::file_size(j.png);
    }
    bench.counters["png_kB"] = static_cast<double>(pngBytes) / 1000;
    bench.counters["bmp_kB"] = static_cast<double>(bmpBytes) / 1000;
}
BENCHMARK(BM_PngConversionOfNinePictures)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(10)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_BatchOfAHundred(benchmark::State& bench) {
    constexpr int kRecordings = 100;
    const std::vector<std::uint8_t> recording = voiceLikeRecording();
    BatchHooks hooks;
    hooks.message = [](const std::string& text) { std::cerr << text << "\n"; };
    hooks.convertToPng = convertBitmapsToPng;
    std::unique_ptr<BenchRoot> root;
    for (auto _ : bench) {
        bench.PauseTiming(); // a fresh root each time; removing the last one is no part of the batch
        root = std::make_unique<BenchRoot>();
        for (int k = 0; k < kRecordings; ++k)
            writeWholeFile(root->program.root.waves() / ("take " + std::to_string(1000 + k) + ".wav"),
                           recording);
        ProcessingState processing(root->program);
        BuildChartTables(processing);
        bench.ResumeTiming();
        const std::vector<BatchItem> items = Batch(processing, hooks, static_cast<int>(bench.range(0))).items;
        if (batchExitStatus(items) != 0 || items.size() != kRecordings) {
            bench.SkipWithError("the batch did not process every recording");
            break;
        }
    }
    bench.counters["s_per_recording"] = benchmark::Counter(
        kRecordings, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BatchOfAHundred)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
