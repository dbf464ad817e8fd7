// Where a whole processing run of a three-second voice recording spends its time: each of the four
// stages timed on its own (process CPU time, so the helper threads count, and wall time), every
// iteration on the state the stages before it left, as in a real run.

#include "quenmoor/analysis/image_finishing.h"
#include "quenmoor/analysis/matrix_images.h"
#include "quenmoor/analysis/matrix_synthesis.h"
#include "quenmoor/analysis/processing_run.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/wave_analysis.h"
#include "quenmoor/platform/qt/png_conversion.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

using namespace quenmoor;

namespace {

// Times stage `measured` (0 WaveMap, 1 LogFFT, 2 SaveMaps, 3 FinishImages) of a run; the stages
// before it run untimed. The second argument 0 keeps the run on one thread.
void BM_Stage(benchmark::State& bench) {
    const bool oneThread = bench.range(1) == 0;
    BenchRun run(oneThread ? convertBitmapsToPngOnThisThread : convertBitmapsToPng);
    run.state.mayUseSecondThread = !oneThread;
    const int measured = static_cast<int>(bench.range(0));
    const std::function<void()> stages[] = {
        [&] { WaveMap(run.state, run.hooks); },
        [&] { LogFFT(run.state); },
        [&] { SaveMaps(run.state, run.hooks); },
        [&] { FinishImages(run.state, run.hooks); },
    };
    for (auto _ : bench) {
        bench.PauseTiming();
        run.placeRecording();
        for (int k = 0; k < measured; ++k) stages[k]();
        bench.ResumeTiming();
        stages[measured]();
    }
    constexpr const char* names[] = {"WaveMap", "LogFFT", "SaveMaps", "FinishImages"};
    bench.SetLabel(std::string(names[measured]) + (oneThread ? " (one thread)" : ""));
}
BENCHMARK(BM_Stage)
    ->ArgNames({"stage", "threads"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
