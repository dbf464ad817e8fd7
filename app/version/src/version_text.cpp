/*
 * Builds the two version strings from programVersion and programCommit, adding the commit only
 * when it is non-empty, so an empty commit leaves the bare version.
 */
#include "quenmoor/version/program_version.h"

namespace quenmoor {

std::string versionLine(std::string_view program) {
    std::string line = std::string(program) + " " + std::string(programVersion());
    // The leading space inside " (commit " separates the suffix from the version number.
    if (!programCommit().empty()) line += " (commit " + std::string(programCommit()) + ")";
    return line;
}

std::string versionText() {
    std::string text(programVersion());
    if (!programCommit().empty()) text += "+" + std::string(programCommit());
    return text;
}

} // namespace quenmoor
