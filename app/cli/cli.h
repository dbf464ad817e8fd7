#pragma once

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

} // namespace quenmoor::cli
