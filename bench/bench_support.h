#pragma once

// What the processing benchmarks share: one voice-like recording and a temporary root to run in.

#include "quenmoor/analysis/processing_run.h"
#include "quenmoor/analysis/processing_state.h"
#include "quenmoor/analysis/program_state.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/installed_layout.h"
#include "quenmoor/platform/wav_header.h"
#include "quenmoor/rendering/rendering_files.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace quenmoor {

// A whole WAV file, three seconds of 16-bit mono at 32000 Hz: twelve harmonics of 220 Hz with a
// slow vibrato and a little noise. Seeded, so every run draws the same samples.
inline std::vector<std::uint8_t> voiceLikeRecording() {
    const int n = 3 * 32000;
    const double pi = 4 * std::atan(1.0);
    std::mt19937 generator(7);
    std::normal_distribution<double> noise(0.0, 300.0);
    std::vector<std::uint8_t> bytes(44 + 2 * static_cast<std::size_t>(n));
    const auto header = canonicalWavHeader(1, 32000, 16, static_cast<std::uint32_t>(2 * n));
    std::copy(header.begin(), header.end(), bytes.begin());
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / 32000;
        const double phase = 2 * pi * 220 * t + 0.8 * std::sin(2 * pi * 5 * t);
        double v = noise(generator);
        for (int h = 1; h <= 12; ++h) v += 9000.0 / h * std::sin(h * phase + h);
        const auto s = static_cast<std::int16_t>(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
        writeLE16(&bytes[44 + 2 * static_cast<std::size_t>(i)], static_cast<std::uint16_t>(s));
    }
    return bytes;
}

// A fresh root folder under the temporary folder with the installed layout, and the program state
// over it; the folder and everything in it go again on destruction.
class BenchRoot {
  public:
    BenchRoot() : program{RootFolder{makeFolder()}, {}, {}} {
        ensureInstalledLayout(program.root, renderingLayoutFiles(program.root));
    }
    ~BenchRoot() {
        std::error_code ec;
        std::filesystem::remove_all(program.root.root, ec);
    }
    BenchRoot(const BenchRoot&) = delete;
    BenchRoot& operator=(const BenchRoot&) = delete;

    ProgramState program;

  private:
    static std::filesystem::path makeFolder() {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                             ("quenmoor-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        return folder;
    }
};

// A temporary root and a processing state ready to make the voicing "Bench Ah" from
// voiceLikeRecording(); placeRecording() puts the recording in Waves and clears the surfaces, as
// before each run.
struct BenchRun {
    explicit BenchRun(PngConverter convertToPng) : recording(voiceLikeRecording()) {
        BuildChartTables(state);
        state.recordingFile = "Bench Ah.wav";
        state.waveKind = WaveKind::Voice;
        state.program.processedVoicing = "Bench Ah";
        hooks.yield = [] {};
        hooks.message = [](const std::string& text) { std::cerr << text << "\n"; };
        hooks.convertToPng = std::move(convertToPng);
    }

    void placeRecording() {
        writeWholeFile(root.program.root.waves() / state.recordingFile, recording);
        clearWorkingSurfaces(state);
    }

    BenchRoot root;
    ProcessingState state{root.program};
    ProcessingHooks hooks;
    std::vector<std::uint8_t> recording;
};

// Makes the voicing "Bench Ah" from voiceLikeRecording() in the program's root with one whole
// processing run; the window benchmarks pass the Qt PNG conversion.
inline RunOutcome processBenchVoicing(ProgramState& program, PngConverter convertToPng) {
    ProcessingState processing(program);
    BuildChartTables(processing);
    processing.recordingFile = "Bench Ah.wav";
    processing.waveKind = WaveKind::Voice;
    writeWholeFile(program.root.waves() / processing.recordingFile, voiceLikeRecording());
    ProcessingHooks hooks;
    hooks.yield = [] {};
    hooks.message = [](const std::string& text) { std::cerr << text << "\n"; };
    hooks.convertToPng = std::move(convertToPng);
    return runProcessing(processing, hooks);
}

// Runs the benchmarks the command line names; for programs whose main first sets up a Qt
// application object.
inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace quenmoor
