// Where a whole processing run of a three-second voice recording spends its time: each of the four
// stages timed on its own (process CPU time, so the helper threads count, and wall time), every
// iteration on the state the stages before it left, as in a real run.

#include "quenmoor/analysis/image_finishing.h"
#include "quenmoor/analysis/matrix_images.h"
#include "quenmoor/analysis/matrix_synthesis.h"
#include "quenmoor/analysis/processing_run.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/wave_analysis.h"
#include "quenmoor/platform/png_conversion.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <functional>

using namespace quenmoor;

namespace {

// Times stage `measured` (0 WaveMap, 1 LogFFT, 2 SaveMaps, 3 FinishImages) of a run; the stages
// before it run untimed.
void BM_Stage(benchmark::State& bench) {
    BenchRun run(convertBitmapsToPng);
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
    bench.SetLabel(names[measured]);
}
BENCHMARK(BM_Stage)
    ->ArgName("stage")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
