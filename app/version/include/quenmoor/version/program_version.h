#pragma once

#include <string>
#include <string_view>

namespace quenmoor {

// The project version, such as "0.1".
std::string_view programVersion();

// The abbreviated git commit the programs were built from; empty when built outside a git clone.
std::string_view programCommit();

// The first line of a program's --version: its name, the version and, when known, the commit,
// such as "quenmoor-cli 0.1 (commit 31f4571a2b3c)".
std::string versionLine(std::string_view program);

// The version as "report" names it: "0.1", or "0.1+31f4571a2b3c" when the commit is known.
std::string versionText();

} // namespace quenmoor
