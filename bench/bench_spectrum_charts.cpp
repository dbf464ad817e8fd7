// The data page's polar maps (both with a line for every bin, and the strip with its phase
// strip) and octave chart on a voice-like spectrum whose every bin is long enough to draw: worked
// out Qt-free, and shown on the window's surfaces.

#include "bench_support.h"
#include "quenmoor/viewer/data_page/derived_spectra.h"
#include "quenmoor/viewer/data_page/octave_chart.h"
#include "quenmoor/viewer/data_page/polar_maps.h"
#include "quenmoor/viewer/ui/painting_surface.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

using namespace quenmoor;

namespace {

// Twenty harmonics of 220 Hz over a noise floor of a few per cent of the peak. Seeded.
DerivedSpectra voicedSpectrum() {
    std::vector<Complex> spectrum(32769);
    std::mt19937 generator(11);
    std::uniform_real_distribution<double> noise(-20.0, 20.0);
    for (int p = 1; p <= kChartLastPosition; ++p) spectrum[p] = {noise(generator), noise(generator) + 60};
    for (int h = 1; h <= 20; ++h) spectrum[static_cast<int>(h * 225.28) + 1] = {3000.0 / h, -1000.0 / h};
    return deriveBins(spectrum);
}

// Both maps worked out and their lines painted, and the strip drawn with its phase strip.
void BM_PolarMaps(benchmark::State& state) {
    const DerivedSpectra voiced = voicedSpectrum();
    StripState strip;
    StripSurfaces surfaces;
    for (auto _ : state) {
        const PolarMaps maps = DrawPolarMaps(chartSourceOf(voiced));
        if (maps.octaveLines.size() != 16383) state.SkipWithError("a bin drew no line");
        Bitmap octaveMap = paintMapLines(maps.octaveLines);
        Bitmap phaseMap = paintMapLines(maps.phaseLines);
        // The phase strip under the maps comes with the strip drawing.
        paintStrip(DrawStrip(strip, voiced), surfaces);
        benchmark::DoNotOptimize(octaveMap);
        benchmark::DoNotOptimize(phaseMap);
    }
}
BENCHMARK(BM_PolarMaps)->Unit(benchmark::kMillisecond);

void BM_OctaveChart(benchmark::State& state) {
    const DerivedSpectra voiced = voicedSpectrum();
    for (auto _ : state) {
        OctaveChart chart = DrawOctaveChart(chartSourceOf(voiced), 0.9765625, {});
        benchmark::DoNotOptimize(chart);
    }
}
BENCHMARK(BM_OctaveChart)->Unit(benchmark::kMillisecond);

// As the window shows them: the maps' pictures handed to their surfaces, the chart's draw list
// painted with the chart font.
void BM_PolarMapsShown(benchmark::State& state) {
    const DerivedSpectra voiced = voicedSpectrum();
    StripState strip;
    StripSurfaces surfaces;
    PaintingSurface octaveMap(394, 394, nullptr);
    PaintingSurface phaseMap(394, 394, nullptr);
    for (auto _ : state) {
        const PolarMaps maps = DrawPolarMaps(chartSourceOf(voiced));
        octaveMap.setDrawing(paintMapLines(maps.octaveLines));
        phaseMap.setDrawing(paintMapLines(maps.phaseLines));
        paintStrip(DrawStrip(strip, voiced), surfaces);
    }
}
BENCHMARK(BM_PolarMapsShown)->Unit(benchmark::kMillisecond);

void BM_OctaveChartShown(benchmark::State& state) {
    const DerivedSpectra voiced = voicedSpectrum();
    PaintingSurface surface(792, 516, nullptr);
    for (auto _ : state) {
        const OctaveChart chart = DrawOctaveChart(chartSourceOf(voiced), kBinWidth, {});
        surface.clear();
        surface.draw(chart.drawing);
    }
}
BENCHMARK(BM_OctaveChartShown)->Unit(benchmark::kMillisecond);

// One repaint of the octave chart on a screen of pixel ratio 1, 1.5 and 2 (the argument in tenths):
// the picture, the chart's draw list painted again at the screen's resolution, and the border.
void BM_OctaveChartRepaint(benchmark::State& state) {
    const double ratio = static_cast<double>(state.range(0)) / 10.0;
    PaintingSurface surface(792, 516, nullptr);
    surface.draw(DrawOctaveChart(chartSourceOf(voicedSpectrum()), kBinWidth, {}).drawing);
    QImage screen(surface.size() * ratio, QImage::Format_RGB32);
    screen.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        surface.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_OctaveChartRepaint)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace

// Painting text needs the application's font database; the offscreen platform needs no display.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return runBenchmarks(argc, argv);
}
