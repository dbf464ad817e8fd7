#pragma once

#include "quenmoor/platform/root_folder.h"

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
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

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

} // namespace quenmoor::cli
