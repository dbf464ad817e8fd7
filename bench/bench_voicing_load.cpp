// Loading a voicing in the main window: the twelve thumbnails and the summary chart view pointed at
// the voicing's pictures, the spectrum read and its figures of merit, and the reinforcement set
// rebuilt from its noise file. Then the gallery on the loaded voicing: a pick of a transposed
// matrix, and the Chroma tick's hue turn of the 512-pixel large view. The voicing is made once by a
// processing run of a three-second voice recording; the views are the window's own image views on
// Qt's offscreen platform, repainted at once.

#include "quenmoor/analysis/processing_run.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/platform/qt/image_view.h"
#include "quenmoor/platform/qt/png_conversion.h"
#include "quenmoor/rendering/rendering_computation.h"
#include "quenmoor/viewer/gallery.h"
#include "quenmoor/viewer/load_voicing.h"
#include "quenmoor/viewer/ui/gallery_panel.h"

#include "bench_support.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <iostream>

using namespace quenmoor;

namespace {

// Wall time and the whole process's CPU time in milliseconds, as aggregates over the repetitions.
void inMilliseconds(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->ReportAggregatesOnly(true);
}

// A root holding one voicing made by a processing run, and an 800 × 600 window with the gallery.
struct Fixture {
    Fixture() {
        made = processBenchVoicing(root.program, convertBitmapsToPng);

        window.resize(800, 600);
        window.show();
        state.catalogue.listings = {"Bench Ah"};
        hooks.views = &gallery;
        hooks.yield = [this] {
            gallery.sync(state);
            QCoreApplication::processEvents();
        };
    }

    // Loads the voicing once, before the benchmark's loop; false (the benchmark skipped) when the
    // processing run failed.
    bool loadVoicing(benchmark::State& bench) {
        if (!made.ok) {
            bench.SkipWithError(made.message.c_str());
            return false;
        }
        state.catalogue.listingsChosen = 0;
        LoadVoicing(state, hooks);
        return true;
    }

    BenchRoot root;
    RunOutcome made;
    QWidget window;
    GalleryPanel gallery{&window};
    ViewerState state{root.program};
    ViewerHooks hooks;
};

void BM_LoadVoicing(benchmark::State& bench) {
    Fixture f;
    if (!f.made.ok) return bench.SkipWithError(f.made.message.c_str());
    f.hooks.message = [&](const std::string& text) { bench.SkipWithError(text.c_str()); };
    const bool fresh = bench.range(0) == 1;
    const std::filesystem::path folder = VoicingFiles::of(f.root.program.root, "Bench Ah").folder;
    for (auto _ : bench) {
        if (fresh) {
            // New modification times: no picture is taken from the views' memory of recent ones.
            bench.PauseTiming();
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                std::filesystem::last_write_time(entry.path(), std::filesystem::file_time_type::clock::now());
            bench.ResumeTiming();
        }
        f.state.catalogue.listingsChosen = 0;
        LoadVoicing(f.state, f.hooks);
    }
    bench.SetLabel(std::string(fresh ? "first load, " : "again, ") + f.state.loaded.ratioText);
}

// The parts of a load on their own: the reinforcement set, the spectrum with its figures, and the
// thumbnails with the summary chart view.
void BM_LoadPart(benchmark::State& bench) {
    Fixture f;
    if (!f.made.ok) return bench.SkipWithError(f.made.message.c_str());
    const RootFolder& root = f.root.program.root;
    const std::string name = "Bench Ah";
    for (auto _ : bench) {
        switch (bench.range(0)) {
        case 0:
            BuildReinforcement(VoicingFiles::of(root, name).noise(), root);
            break;
        case 1: {
            const SpectrumReading reading = readVoicingSpectrum(VoicingFiles::of(root, name).spectrum());
            benchmark::DoNotOptimize(ratioCaption(figuresOfMerit(reading.spectrum)));
            break;
        }
        default:
            for (int j = 0; j < 6; ++j) {
                const auto picture = VoicingFiles::of(root, name).picture("abcdef"[j]);
                f.gallery.show(j, picture);
                f.gallery.show(j + 6, picture);
                applyTransposedTreatment(f.gallery, j + 6);
            }
            for (int j = 0; j < kThumbnailCount; ++j) {
                f.gallery.finishThumbnail(j, 1, 32, 16);
                f.gallery.refresh(j);
            }
            f.gallery.show(kDataPageView, VoicingFiles::of(root, name).picture('g'));
            QCoreApplication::processEvents();
        }
    }
    const char* labels[] = {"reinforcement set", "spectrum and figures", "thumbnails and chart"};
    bench.SetLabel(labels[bench.range(0)]);
}
BENCHMARK(BM_LoadPart)->DenseRange(0, 2)->Apply(inMilliseconds)->Iterations(20)->Repetitions(5);

BENCHMARK(BM_LoadVoicing)->Arg(0)->Arg(1)->Apply(inMilliseconds)->Iterations(20)->Repetitions(7);

// A primary pick of thumbnail 7: the picture loaded, transposed, given the depth's contrast and
// repainted at 512 pixels. Arg 1 gives the picture a new modification time before each pick, so that
// it is decoded afresh rather than taken from the views' memory of recent pictures.
void BM_PickMatrix(benchmark::State& bench) {
    Fixture f;
    if (!f.loadVoicing(bench)) return;
    f.state.gallery.depth = 35;
    const bool fresh = bench.range(0) == 1;
    const auto picture = VoicingFiles::of(f.root.program.root, "Bench Ah").picture('b');
    ImageView* matrix = f.gallery.view(kMatrixView);
    for (auto _ : bench) {
        if (fresh) {
            bench.PauseTiming();
            std::filesystem::last_write_time(picture, std::filesystem::file_time_type::clock::now());
            bench.ResumeTiming();
        }
        PickMatrix(f.state, f.hooks, 7);
        f.gallery.sync(f.state);
        matrix->repaint();
    }
    bench.SetLabel(fresh ? "picture decoded afresh" : "picture shown before");
}
BENCHMARK(BM_PickMatrix)->Arg(0)->Arg(1)->Apply(inMilliseconds)->Iterations(50)->Repetitions(7);

// One Chroma tick with Dynamic Phase on: the hue of the large view (512 pixels, showing a matrix)
// turned one step and the view repainted.
void BM_ChromaHueTurn(benchmark::State& bench) {
    Fixture f;
    if (!f.loadVoicing(bench)) return;
    f.state.gallery.resizeOn = true;
    f.state.gallery.dynamicPhaseOn = true;
    PickMatrix(f.state, f.hooks, 4);
    f.gallery.sync(f.state);
    ImageView* matrix = f.gallery.view(kMatrixView);
    double now = 0;
    for (auto _ : bench) {
        ChromaTick(f.state, f.hooks, now += 1.024);
        matrix->repaint();
    }
    bench.SetLabel(std::to_string(matrix->width()) + " pixels");
}
BENCHMARK(BM_ChromaHueTurn)->Apply(inMilliseconds)->Iterations(50)->Repetitions(7);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
