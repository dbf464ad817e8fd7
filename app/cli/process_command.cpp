// process: every recording waiting in the Waves folder, one after the other, made into a voicing
// by the same batch procedure as the processing window's "Batch Process", without a window.

#include "commands.h"

#include "quenmoor/analysis/program_state.h"
#include "quenmoor/platform/png_conversion.h"
#include "quenmoor/platform/root_folder.h"
#include "quenmoor/processing_window/processing_window_state.h"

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
    "Prints one line per recording (file, kind, voicing name, milliseconds, result) and a summary;\n"
    "a voicing made before under the same name is replaced, and its line then ends in a sixth field\n"
    "saying so.\n"
    "Exit status: 0 when every recording was processed, 1 when any was rejected or failed,\n"
    "2 when the root folder could not be prepared or the arguments are wrong.\n";

} // namespace

int processCommand(const std::vector<std::string>& args, CliContext& context) {
    const std::string usage = "Usage: " + context.program + kUsageRest;
    const CommandWords words = readCommandWords(args, context, usage);
    if (words.exit) return *words.exit;
    if (!words.operands.empty()) return refuseWord(words.operands.front(), context, usage);
    const RootFolder& root = words.root;

    if (!prepareRoot(root, context)) return 2;

    ProgramState program{root, {}, {}};
    ProcessingWindowState window(program);
    OpenProcessingWindow(window);

    ProcessingWindowHooks hooks;
    hooks.message = [&](const std::string& text) { context.err << text << "\n"; };
    hooks.convertToPng = convertBitmapsToPng;
    hooks.batchItemDone = [&](const BatchItem& item) {
        // Failures already went through the message hook; a rejection is said here.
        if (item.result == BatchResult::Rejected)
            context.err << "\"" << item.file
                        << "\": incompatible .wav file (not mono 32000 Hz 16-bit or mono 6000 Hz 8-bit); "
                           "left in the Waves folder\n";
        const char* kind = waveKindText(item.kind);
        context.out << item.file << '\t' << (*kind ? kind : "-") << '\t'
                    << (item.voicingName.empty() ? "-" : item.voicingName) << '\t' << item.milliseconds
                    << " ms\t" << batchResultText(item.result)
                    << (item.replaced ? "\treplaced the voicing made before" : "") << std::endl;
    };

    const std::vector<BatchItem> items = Batch(window, hooks);
    int processed = 0, rejected = 0, failed = 0;
    for (const BatchItem& item : items)
        ++(item.result == BatchResult::Processed  ? processed
           : item.result == BatchResult::Rejected ? rejected
                                                  : failed);
    context.out << items.size() << " recording" << (items.size() == 1 ? "" : "s") << ": " << processed
                << " processed, " << rejected << " rejected, " << failed << " failed\n";
    return batchExitStatus(items);
}

} // namespace quenmoor::cli
