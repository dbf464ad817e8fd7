#pragma once

// Runs quenmoor-cli in the test's process and keeps what it printed.

#include "cli.h"

#include <sstream>
#include <string>
#include <vector>

namespace quenmoor::test {

struct ToolRun {
    int status;
    std::string out, err;
};

inline ToolRun cli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = cli::runCli(args, out, err);
    return {status, out.str(), err.str()};
}

} // namespace quenmoor::test
