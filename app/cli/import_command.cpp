// import: sound files taken into the Waves folder as new recordings, the way files dropped on the
// processing window are.

#include "commands.h"

#include "quenmoor/import/audio_decoding.h"
#include "quenmoor/import/recording_import.h"

#include <filesystem>

namespace quenmoor::cli {

namespace {

constexpr const char* kUsageRest =
    " FILE... [--root DIR]\n"
    "\n"
    "Takes each sound file (WAV of any rate, channel count and sample format, FLAC, Ogg Vorbis, Opus,\n"
    "AIFF, MP3) into the Waves folder as a new recording named after it: mono 32000 Hz 16-bit, the\n"
    "channels averaged. A file that is a mono 32000 Hz 16-bit or mono 6000 Hz 8-bit WAV already is\n"
    "copied unchanged. The files given are never changed; a name taken already gets \" (2)\" etc.\n"
    "\n"
    "  --root DIR  use DIR as the root folder (default: QUENMOOR_ROOT, else ~/Quenmoor)\n"
    "  --help      show this text\n"
    "\n"
    "Prints one line per file (file, new recording, \"converted\" or \"copied\", or \"failed\").\n"
    "Exit status: 0 when every file was taken in, 1 when any failed, 2 when the root folder could\n"
    "not be prepared or the arguments are wrong.\n";

} // namespace

// Only --root and --help are options here. Operands are checked before prepareRoot, so a call
// without files leaves the root folder untouched.
int importCommand(const std::vector<std::string>& args, CliContext& context) {
    const std::string usage = "Usage: " + context.program + kUsageRest;
    const CommandWords words = readCommandWords(args, context, usage);
    if (words.exit) return *words.exit;
    const RootFolder& root = words.root;
    if (words.operands.empty()) {
        context.err << context.program << ": no file to take in\n\n" << usage;
        return 2;
    }
    if (!prepareRoot(root, context)) return 2;

    int failed = 0;
    // Each file is handled on its own: a failure is reported and counted, and the loop goes on
    // with the next file. Only ImportError is caught; any other exception ends the command.
    for (const std::filesystem::path file : words.operands) {
        try {
            const ImportResult result = importRecording(file, root.waves());
            // std::endl flushes after each file, so a reader of the output sees every line as soon
            // as that file is finished.
            context.out << tabField(file.string()) << '\t' << tabField(result.fileName) << '\t'
                        << (result.converted ? "converted" : "copied") << std::endl;
        } catch (const ImportError& error) {
            context.err << error.what() << "\n";
            // "-" fills the new recording's field, so a failed line still has three tab-separated
            // fields.
            context.out << tabField(file.string()) << "\t-\tfailed" << std::endl;
            ++failed;
        }
    }
    // One or more failures make the status 1, even when other files were taken in.
    return failed > 0 ? 1 : 0;
}

} // namespace quenmoor::cli
