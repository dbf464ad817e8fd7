/*
 * Dispatches the tool's words to a subcommand and holds what every subcommand shares. runCli and
 * runBatchAlias each build a CliContext whose program name prefixes every message, then runCommand
 * finds the name in the fixed kCommands table and calls its function with the remaining words.
 * Inside a command, readCommandWords splits the words into --help, --root and operands, refuseWord
 * and printUsage report wrong words, isCatalogued checks a voicing name against the root's
 * folders, and prepareRoot creates the installed layout before a command writes into the root.
 * Help and version print to the output stream and return 0; wrong words print to the error stream
 * and return 2.
 */
#include "cli.h"

#include "commands.h"

#include "quenmoor/analysis/processing_run.h"
#include "quenmoor/platform/installed_layout.h"
#include "quenmoor/rendering/rendering_files.h"
#include "quenmoor/version/program_version.h"
#include "quenmoor/viewer/loaded_voicing.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>

namespace quenmoor::cli {

namespace {

// A new subcommand adds one line here and its function in a file of its own.
constexpr std::array kCommands{
    Command{"process", "process every recording waiting in the Waves folder into a voicing", processCommand},
    Command{"report", "print what the main window shows of a voicing, as one JSON object", reportCommand},
    Command{"render", "write a channel's aural rendering of a voicing at two partial densities",
            renderCommand},
    Command{"harmonics", "write the harmonic series table of a voicing's bin to harmonics.txt",
            harmonicsCommand},
    Command{"pitch", "print the sung pitch of voicings, one tab-separated line each", pitchCommand},
    Command{"export", "write a voicing's spectrum or its octave chart as CSV", exportCommand},
    Command{"import", "take sound files of any format into the Waves folder as new recordings",
            importCommand},
    Command{"pitch-track", "print the pitch of sound files hop by hop as CSV, as the recorder hears it",
            pitchTrackCommand},
    Command{"rename", "rename a voicing: its folder and its files together", renameCommand},
    Command{"delete", "move a voicing to the trash, or delete it for good", deleteCommand},
};

// Lines the summaries up in one column. Every name is padded to a shared width, which is 12 or the
// longest name plus two, whichever is larger.
void printUsage(std::ostream& to) {
    to << "Usage: quenmoor-cli COMMAND [OPTIONS]\n"
          "\n"
          "Works on the Quenmoor root folder without windows.\n"
          "\n"
          "Commands:\n";
    // Two spaces at least between a name and its summary, so that readers of the list (and the
    // manual page written from it) tell them apart.
    std::size_t width = 12;
    // With the names in kCommands the longest is "pitch-track" (11 characters), so the width
    // becomes 13 and every name gets at least two trailing spaces.
    for (const Command& command : kCommands) width = std::max(width, command.name.size() + 2);
    for (const Command& command : kCommands) {
        std::string name(command.name);
        // This only ever pads and never cuts a name, because the width is at least each name's
        // size plus two.
        name.resize(width, ' ');
        to << "  " << name << command.summary << "\n";
    }
    to << "\n"
          "Options:\n"
          "  --help      show this text\n"
          "  --version   print the version and the commit the program was built from\n"
          "\n"
          "The root folder is QUENMOOR_ROOT when set, else ~/Quenmoor; the commands that work in it\n"
          "take --root DIR to use another. Run \"quenmoor-cli COMMAND --help\" for a command's options.\n";
}

} // namespace

std::span<const Command> commands() {
    return kCommands;
}

// The match is exact and case-sensitive, over the table in order. For an unknown name the whole
// usage follows the error line, so the user sees the valid names.
int runCommand(std::string_view name, const std::vector<std::string>& args, CliContext& context) {
    for (const Command& command : kCommands)
        if (command.name == name) return command.run(args, context);
    context.err << "quenmoor-cli: unknown command \"" << name << "\"\n\n";
    printUsage(context.err);
    return 2;
}

CommandWords readCommandWords(const std::vector<std::string>& args, CliContext& context,
                              const std::string& usage) {
    CommandWords words;
    // Scanning stops as soon as an exit status is set, so later words are never looked at. For
    // example, "--help --bogus" prints the usage once and returns 0 without refusing "--bogus".
    for (std::size_t i = 0; i < args.size() && !words.exit; ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            context.out << usage;
            words.exit = 0;
        } else if (arg == "--root") {
            // A --root at the end, or followed by an empty word, is refused. The next word is
            // taken as the folder even when it starts with a dash, so "--root --help" names a
            // folder called "--help".
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                context.err << context.program << ": --root needs a folder\n\n" << usage;
                words.exit = 2;
            } else {
                // The pre-increment consumes the folder word so it is not read again as an
                // operand. A later --root replaces an earlier one.
                words.root = {std::filesystem::path(args[++i])};
            }
        } else if (arg.starts_with("-")) {
            words.exit = refuseWord(arg, context, usage);
        } else {
            words.operands.push_back(arg);
        }
    }
    return words;
}

// The name must be a single folder component: empty, ".", "..", "!source" and anything containing
// a slash or backslash are rejected before the file system is asked. The error_code overload of
// is_directory returns false instead of throwing when the folder cannot be examined.
bool isCatalogued(const RootFolder& root, const std::string& voicing) {
    std::error_code error;
    return !voicing.empty() && voicing != "!source" && voicing != "." && voicing != ".." &&
           voicing.find_first_of("/\\") == std::string::npos &&
           std::filesystem::is_directory(VoicingFiles::of(root, voicing).folder, error);
}

int refuseWord(const std::string& word, CliContext& context, const std::string& usage) {
    context.err << context.program << ": unexpected argument \"" << word << "\"\n\n" << usage;
    return 2;
}

// The layout is created first, then RepairRootFolder runs. Any std::exception from either becomes
// one error line and false, which callers such as import turn into status 2.
bool prepareRoot(const RootFolder& root, CliContext& context) {
    try {
        ensureInstalledLayout(root, renderingLayoutFiles(root));
        RepairRootFolder(root);
        return true;
    } catch (const std::exception& error) {
        context.err << context.program << ": cannot prepare the root folder: " << error.what() << "\n";
        return false;
    }
}

// With no words, the usage goes to the error stream as a mistake (status 2). An explicit --help,
// -h or help prints it to the output stream with status 0, and these are recognised only as the
// first word.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool outIsTerminal) {
    if (args.empty()) {
        printUsage(err);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printUsage(out);
        return 0;
    }
    if (args[0] == "--version") {
        out << versionLine("quenmoor-cli") << "\n";
        return 0;
    }
    // The program name includes the subcommand, for example "quenmoor-cli render", so a command's
    // usage and error lines show how it was called.
    CliContext context{"quenmoor-cli " + args[0], out, err, outIsTerminal};
    return runCommand(args[0], {args.begin() + 1, args.end()}, context);
}

// --version is honoured only as the sole word. Every other word list goes unchanged to "process"
// under the name "quenmoor-batch".
int runBatchAlias(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && args[0] == "--version") {
        out << versionLine("quenmoor-batch") << "\n";
        return 0;
    }
    CliContext context{"quenmoor-batch", out, err};
    return runCommand("process", args, context);
}

} // namespace quenmoor::cli
