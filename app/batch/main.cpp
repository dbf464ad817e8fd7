// quenmoor-batch: processes every recording waiting in the Waves folder, one after the other, the
// way "Batch Process" does in the processing window, without a window.

#include "quenmoor/analysis/processing_run.h"
#include "quenmoor/analysis/program_state.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/installed_layout.h"
#include "quenmoor/platform/png_conversion.h"
#include "quenmoor/platform/root_folder.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

// The text printed for --help and after a wrong argument; the exit statuses it names are the
// values main returns.
constexpr const char* kUsage =
    "Usage: quenmoor-batch [--root DIR]\n"
    "\n"
    "Processes every recording waiting in the Waves folder of the root folder into a voicing, in\n"
    "listing order. A recording that is rejected or fails stays in the Waves folder.\n"
    "\n"
    "  --root DIR  use DIR as the root folder for this run (default: QUENMOOR_ROOT, else ~/Quenmoor)\n"
    "  --help      show this text\n"
    "\n"
    "Prints one line per recording (file, kind, voicing name, milliseconds, result) and a summary.\n"
    "Exit status: 0 when every recording was processed, 1 when any was rejected or failed,\n"
    "2 when the root folder could not be prepared or the arguments are wrong.\n";

// Writes one tab-separated result line to stdout, with "-" for an empty kind or voicing name, and
// flushes it so that each line appears as soon as its recording is finished, even when stdout is a
// pipe.
void printLine(const std::string& file, const char* kind, const std::string& voicing, long long ms,
               const char* result) {
    std::printf("%s\t%s\t%s\t%lld ms\t%s\n", file.c_str(), *kind ? kind : "-",
                voicing.empty() ? "-" : voicing.c_str(), ms, result);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    // The default root holds unless --root replaces it; when --root is given more than once, the
    // last one wins.
    quenmoor::RootFolder root = quenmoor::defaultRootFolder();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--root") {
            // A missing or empty folder after --root ends the run with status 2 before anything on
            // disk is touched.
            if (i + 1 >= argc || !*argv[i + 1]) {
                std::fprintf(stderr, "quenmoor-batch: --root needs a folder\n\n%s", kUsage);
                return 2;
            }
            // The folder argument is consumed here, so the loop does not read it again as an
            // argument of its own.
            root = {std::filesystem::path(argv[++i])};
        } else {
            std::fprintf(stderr, "quenmoor-batch: unexpected argument \"%s\"\n\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }

    // Picture conversion needs an application object but no window system: the tool shows nothing.
    QCoreApplication application(argc, argv);

    try {
        // If the root folder cannot be prepared, no recording is looked at and the exit status is
        // 2.
        quenmoor::ensureInstalledLayout(root);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quenmoor-batch: cannot prepare the root folder: %s\n", error.what());
        return 2;
    }

    // One program state and one processing state serve every recording in turn; batchRunning stays
    // set for the whole loop.
    quenmoor::ProgramState program{root, {}, {}};
    quenmoor::ProcessingState state(program);
    quenmoor::BuildChartTables(state);
    state.batchRunning = true;

    quenmoor::ProcessingHooks hooks;
    // There is no event loop to give time to, so yielding does nothing.
    hooks.yield = [] {};
    // Messages go to stderr, which leaves stdout to the result lines and the summary.
    hooks.message = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    hooks.convertToPng = quenmoor::convertBitmapsToPng;

    // One pass over the listing taken now: a recording that stays behind is never taken again.
    const std::vector<std::string> recordings = quenmoor::listFiles(root.waves(), ".wav");
    int processed = 0, rejected = 0, failed = 0;
    for (const std::string& file : recordings) {
        const auto started = std::chrono::steady_clock::now();
        // The time reported covers both the format check and the processing, from the moment this
        // recording is taken.
        const auto elapsed = [&] {
            return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - started)
                                              .count());
        };
        quenmoor::WaveKind kind = quenmoor::WaveKind::Empty;
        try {
            // A check that throws counts the recording as failed, whereas a recording of an
            // unaccepted format counts as rejected.
            kind = quenmoor::checkWaveFile(root.waves() / file);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            printLine(file, "", "", elapsed(), "failed");
            ++failed;
            continue;
        }
        if (kind == quenmoor::WaveKind::Empty) {
            std::fprintf(stderr,
                         "\"%s\": incompatible .wav file (not mono 32000 Hz 16-bit or mono 6000 Hz 8-bit); "
                         "left in the Waves folder\n",
                         file.c_str());
            printLine(file, "", "", elapsed(), "rejected");
            ++rejected;
            continue;
        }

        state.waveKind = kind;
        state.selectedFile = file;
        // Each recording starts from cleared working surfaces.
        quenmoor::clearWorkingSurfaces(state);
        const quenmoor::RunOutcome outcome = quenmoor::runProcessing(state, hooks);
        if (!outcome.ok) std::fprintf(stderr, "%s\n", outcome.message.c_str());
        printLine(file, quenmoor::waveKindText(kind), outcome.voicingName, elapsed(),
                  outcome.ok ? "ok" : "failed");
        // Every pass through the loop adds to exactly one of the three counters, so together they
        // add up to the size of the listing.
        ++(outcome.ok ? processed : failed);
    }
    state.batchRunning = false;

    std::printf("%zu recording%s: %d processed, %d rejected, %d failed\n", recordings.size(),
                recordings.size() == 1 ? "" : "s", processed, rejected, failed);
    // A single rejected or failed recording is enough to make the exit status 1.
    return rejected + failed > 0 ? 1 : 0;
}
