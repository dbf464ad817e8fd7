// The wave analysis stage (WaveMap) on a three-second "voice" recording in a temporary root: the
// folder preparation, four 32768-point and one 8192-point transforms, the data files and the two
// portacles.

#include "quenmoor/analysis/program_state.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/wave_analysis.h"
#include "quenmoor/platform/files.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace quenmoor;

namespace {

void BM_WaveMap(benchmark::State& bench) {
    BenchRoot root;
    ProgramState& program = root.program;
    writeWholeFile(program.root.waves() / "Bench Voice.wav", voiceLikeRecording());

    ProcessingState state(program);
    state.recordingFile = "Bench Voice.wav";
    state.waveKind = checkWaveFile(program.root.waves() / state.recordingFile);
    program.processedVoicing = voicingNameOf(state.recordingFile);
    const ProcessingHooks hooks{[] {}, [](const std::string&) {}, {}};

    for (auto _ : bench) {
        clearWorkingSurfaces(state);
        WaveMap(state, hooks);
        benchmark::DoNotOptimize(state.picture[2].pixels().data());
    }
    bench.SetLabel("3 s voice recording");
}
BENCHMARK(BM_WaveMap)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
