#pragma once

#include "quenmoor/platform/root_folder.h"
#include "quenmoor/viewer/data_page/derived_spectra.h"

#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenmoor::cli {

// Where a subcommand writes, and how the user called it (for usage and error lines).
struct CliContext {
    std::string program; // "quenmoor-cli process", or "quenmoor-batch" for the alias
    std::ostream& out;
    std::ostream& err;
    bool outIsTerminal = false; // out is a terminal: progress may be shown there, rewritten in place
};

// A subcommand: its arguments after the subcommand's name; returns the exit status.
using CommandFn = int (*)(const std::vector<std::string>& args, CliContext& context);

struct Command {
    std::string_view name;
    std::string_view summary; // one line for the tool's --help
    CommandFn run;
};

// The subcommands, in the order --help lists them.
std::span<const Command> commands();

// quenmoor-cli: args are the words after the program name, the subcommand first.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool outIsTerminal = false);

// quenmoor-batch, the older name of "quenmoor-cli process": args are the words after the program
// name.
int runBatchAlias(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Runs one subcommand by name under the given program name (the alias quenmoor-batch runs
// "process" this way); 2 for an unknown name.
int runCommand(std::string_view name, const std::vector<std::string>& args, CliContext& context);

// A command's words: "--help" (or "-h"), "--root DIR" and the operands, the words that are not
// options, in order.
struct CommandWords {
    RootFolder root = defaultRootFolder();
    std::vector<std::string> operands;
    // Set when the command ends here: 0 after the usage was printed for --help, 2 after a --root
    // without a folder or an unknown option was reported with the usage.
    std::optional<int> exit;
};

CommandWords readCommandWords(const std::vector<std::string>& args, CliContext& context,
                              const std::string& usage);

// Whether the voicing is in the catalogue: a sub-folder of the Matrices folder, never "!source" and
// never a path.
bool isCatalogued(const RootFolder& root, const std::string& voicing);

// Reports a word the command does not take, with the usage; returns the status 2.
int refuseWord(const std::string& word, CliContext& context, const std::string& usage);

// Creates what is missing of the installed layout under the root; false, with a line on the error
// stream, when it cannot.
bool prepareRoot(const RootFolder& root, CliContext& context);

// A command's own options that carry a value, taken out of its words; the rest go on to
// readCommandWords.
struct ValueOptions {
    std::map<std::string, std::string> values;
    std::vector<std::string> rest;
    // 2 after an option without its value was reported with the usage.
    std::optional<int> exit;

    std::string value(const std::string& name) const {
        const auto found = values.find(name);
        return found == values.end() ? std::string() : found->second;
    }
};
ValueOptions takeValueOptions(const std::vector<std::string>& args,
                              std::initializer_list<std::string_view> names, CliContext& context,
                              const std::string& usage);

// The reference pitch of A4 in "--pitch HZ", 415 to 466 (440 without the option); nothing, after
// saying so, for anything else.
std::optional<double> pitchOption(const ValueOptions& options, CliContext& context);
// The reference pitch a command names notes at: the one in "--pitch HZ" (already read as chosen),
// else the one the windows keep in the root folder's quenmoor.ini, else 440.
double namingPitch(const ValueOptions& options, double chosen, const RootFolder& root);

// A name or path as one field of a tab-separated line: a backslash, tab, line feed or carriage
// return in it is written as \\, \t, \n or \r, so that every line keeps its fields.
std::string tabField(const std::string& text);

// Why an output path cannot be written: something other than a plain file (a pipe, a device, a
// folder) is there; empty when it may be written.
std::string unwritableOutput(const std::filesystem::path& file);

// Writes the text to the file whole or not at all, or to the context's output for "-"; 0 when
// written, 1 (after naming the failure on the error stream) when the file could not be written or is
// no plain file.
int writeCsv(const std::string& text, const std::filesystem::path& file, CliContext& context);

// The derived spectrum of a catalogued voicing (a short or missing spectrum file is named on the error
// stream and reads as zeros, as loading does); nothing, after saying so, for an unknown voicing.
std::optional<DerivedSpectra> readCataloguedSpectrum(const CommandWords& words, const std::string& voicing,
                                                     CliContext& context);

} // namespace quenmoor::cli
