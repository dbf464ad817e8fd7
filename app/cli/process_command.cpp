// process: every recording waiting in the Waves folder, one after the other, made into a voicing
// the way "Batch Process" does in the processing window, without a window.

#include "commands.h"

#include "quenmoor/analysis/processing_run.h"
#include "quenmoor/analysis/program_state.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/installed_layout.h"
#include "quenmoor/platform/png_conversion.h"
#include "quenmoor/platform/root_folder.h"
#include "quenmoor/rendering/rendering_files.h"

#include <chrono>
#include <exception>
#include <string>
#include <vector>

namespace quenmoor::cli {

namespace {

constexpr const char* kUsageRest =
    " [--root DIR]\n"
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

void printLine(std::ostream& out, const std::string& file, const char* kind, const std::string& voicing,
               long long ms, const char* result) {
    out << file << '\t' << (*kind ? kind : "-") << '\t' << (voicing.empty() ? "-" : voicing) << '\t' << ms
        << " ms\t" << result << std::endl;
}

} // namespace

int processCommand(const std::vector<std::string>& args, CliContext& context) {
    const std::string usage = "Usage: " + context.program + kUsageRest;
    const CommandWords words = readCommandWords(args, context, usage);
    if (words.exit) return *words.exit;
    if (!words.operands.empty()) return refuseWord(words.operands.front(), context, usage);
    const RootFolder& root = words.root;

    try {
        ensureInstalledLayout(root, renderingLayoutFiles(root));
    } catch (const std::exception& error) {
        context.err << context.program << ": cannot prepare the root folder: " << error.what() << "\n";
        return 2;
    }

    ProgramState program{root, {}, {}};
    ProcessingState state(program);
    BuildChartTables(state);
    state.batchRunning = true;

    ProcessingHooks hooks;
    hooks.yield = [] {};
    hooks.message = [&](const std::string& text) { context.err << text << "\n"; };
    hooks.convertToPng = convertBitmapsToPng;

    // One pass over the listing taken now: a recording that stays behind is never taken again.
    const std::vector<std::string> recordings = listFiles(root.waves(), ".wav");
    int processed = 0, rejected = 0, failed = 0;
    for (const std::string& file : recordings) {
        const auto started = std::chrono::steady_clock::now();
        const auto elapsed = [&] {
            return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - started)
                                              .count());
        };
        WaveKind kind = WaveKind::Empty;
        try {
            kind = checkWaveFile(root.waves() / file);
        } catch (const std::exception& error) {
            context.err << error.what() << "\n";
            printLine(context.out, file, "", "", elapsed(), "failed");
            ++failed;
            continue;
        }
        if (kind == WaveKind::Empty) {
            context.err << "\"" << file
                        << "\": incompatible .wav file (not mono 32000 Hz 16-bit or mono 6000 Hz 8-bit); "
                           "left in the Waves folder\n";
            printLine(context.out, file, "", "", elapsed(), "rejected");
            ++rejected;
            continue;
        }

        state.waveKind = kind;
        state.selectedFile = file;
        clearWorkingSurfaces(state);
        const RunOutcome outcome = runProcessing(state, hooks);
        if (!outcome.ok) context.err << outcome.message << "\n";
        printLine(context.out, file, waveKindText(kind), outcome.voicingName, elapsed(),
                  outcome.ok ? "ok" : "failed");
        ++(outcome.ok ? processed : failed);
    }
    state.batchRunning = false;

    context.out << recordings.size() << " recording" << (recordings.size() == 1 ? "" : "s") << ": "
                << processed << " processed, " << rejected << " rejected, " << failed << " failed\n";
    return rejected + failed > 0 ? 1 : 0;
}

} // namespace quenmoor::cli
