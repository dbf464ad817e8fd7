// Taking a sound file in: a three-minute 44100 Hz stereo 16-bit WAV converted into a "voice"
// recording (decode, mix to mono, resample to 32000 Hz at very high quality, dither, write). The
// goal is under one second.

#include "quenmoor/import/recording_import.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/wav_header.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A folder holding the three-minute source file, made once.
const fs::path& sourceFolder() {
    static const fs::path folder = [] {
        const fs::path f = fs::temp_directory_path() / "quenmoor-bench-import";
        fs::create_directories(f);
        constexpr std::size_t frames = 44100 * 180;
        const auto header = quenmoor::canonicalWavHeader(2, 44100, 16, frames * 4);
        std::vector<std::uint8_t> bytes(header.begin(), header.end());
        bytes.resize(header.size() + frames * 4);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / 44100;
            const auto left = static_cast<std::int16_t>(9000 * std::sin(2 * std::numbers::pi * 220 * t));
            const auto right = static_cast<std::int16_t>(7000 * std::sin(2 * std::numbers::pi * 330 * t));
            quenmoor::writeLE16(&bytes[header.size() + 4 * i], static_cast<std::uint16_t>(left));
            quenmoor::writeLE16(&bytes[header.size() + 4 * i + 2], static_cast<std::uint16_t>(right));
        }
        quenmoor::writeWholeFile(f / "three minutes.wav", bytes);
        fs::create_directories(f / "Waves");
        return f;
    }();
    return folder;
}

void BM_ImportThreeMinuteCdFile(benchmark::State& state) {
    const fs::path& folder = sourceFolder();
    for (auto _ : state) {
        const auto result = quenmoor::importRecording(folder / "three minutes.wav", folder / "Waves");
        state.PauseTiming();
        fs::remove(folder / "Waves" / result.fileName);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportThreeMinuteCdFile)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
