// The data page's strip redraw (the column search and the four surfaces painted) and the page's
// opening (the per-bin arrays derived, then the first strip), and the spectrum's export as CSV, on a
// spectrum of a sung vowel.

#include "quenmoor/platform/files.h"
#include "quenmoor/viewer/data_page/csv_export.h"
#include "quenmoor/viewer/data_page/data_page.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <span>
#include <vector>

using namespace quenmoor;

namespace {

// Forty partials of 196 Hz falling off by 6 dB an octave over a noise floor, positions 0..32768.
// Seeded, so every run sees the same spectrum.
std::vector<Complex> sungVowel() {
    std::vector<Complex> spectrum(32769);
    std::mt19937 generator(5);
    std::normal_distribution<double> floor(0.0, 4.0);
    for (Complex& c : spectrum) c = {floor(generator), floor(generator)};
    for (int partial = 1; partial <= 40; ++partial) {
        const int position = static_cast<int>(std::nearbyint(partial * 196 / kBinWidth)) + 1;
        spectrum[position] = {5000.0 / partial * std::cos(partial), 5000.0 / partial * std::sin(partial)};
    }
    return spectrum;
}

void BM_StripRedraw(benchmark::State& state) {
    DataPageState page;
    OpenDataPage(page, sungVowel());
    // 0: "zoom", 20 bins a column; 5: "80x", one bin over four columns.
    for (int i = 0; i < state.range(0); ++i) SpectraZoomClicked(page);
    for (auto _ : state) {
        redrawStrip(page);
        benchmark::DoNotOptimize(page.surfaces.magnitude.pixels().data());
    }
}
BENCHMARK(BM_StripRedraw)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_OpenPage(benchmark::State& state) {
    const std::vector<Complex> spectrum = sungVowel();
    DataPageState page;
    for (auto _ : state) {
        OpenDataPage(page, spectrum);
        benchmark::DoNotOptimize(page.surfaces.magnitude.pixels().data());
    }
}
BENCHMARK(BM_OpenPage)->Unit(benchmark::kMillisecond);

// What "Export spectrum as CSV…" and quenmoor-cli export do after reading the spectrum: the arrays
// derived, 16385 rows formatted and the file written.
void BM_SpectrumCsvExport(benchmark::State& state) {
    const std::vector<Complex> spectrum = sungVowel();
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "quenmoor-bench-spectrum.csv";
    for (auto _ : state) {
        const std::string csv = spectrumCsv(deriveBins(spectrum));
        writeWholeFile(file, std::span(reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()));
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_SpectrumCsvExport)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
