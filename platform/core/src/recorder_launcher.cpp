/*
 * On non-Windows systems, writes a shell script at launcher that execs the bundled recorder
 * binary, passing on all of its arguments. An existing file is left alone if it already equals
 * that script. It is also left alone if it lacks the signature line, since it is then taken as the
 * user's own recorder. A file that has the signature but differs, for example one naming an old
 * binary path, is rewritten and made executable. On Windows the call does nothing.
 */
#include "quenmoor/platform/recorder_launcher.h"

#include "quenmoor/platform/files.h"

#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

// The second line tells our own launcher from a recorder the user installed.
constexpr const char* kSignature = "# Quenmoor's recorder launcher";

// Each embedded ' becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

void ensureRecorderLauncher(const fs::path& launcher, const fs::path& recorderBinary) {
#ifdef _WIN32
    (void)launcher;
    (void)recorderBinary;
#else
    const std::string script = std::string("#!/bin/sh\n") + kSignature +
                               ": starts the recorder installed with the program.\n"
                               "# Put a recorder of your own here instead to use that one.\n"
                               "exec " +
                               shellQuoted(recorderBinary.string()) + " \"$@\"\n";
    std::error_code ec;
    if (fs::exists(launcher, ec)) {
        const auto current = readWholeFile(launcher);
        const std::string text(current.begin(), current.end());
        // The signature is sought only at the start of a line, as in the generated script.
        if (text == script || text.find(std::string("\n") + kSignature) == std::string::npos) return;
    }
    writeWholeFile(launcher, std::vector<std::uint8_t>(script.begin(), script.end()));
    // The mode becomes rwxr-xr-x, and a failure to set it is thrown.
    fs::permissions(launcher,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    ec);
    if (ec) throw FileError("make executable", launcher, ec.message());
#endif
}

} // namespace quenmoor
