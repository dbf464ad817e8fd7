/*
 * Locates the installed user guide; e.g. the program folder /opt/q/bin gives
 * /opt/q/share/quenmoor/user-guide.
 */
#include "quenmoor/platform/user_guide.h"

#include <system_error>

namespace fs = std::filesystem;

namespace quenmoor {

fs::path userGuideFolder(const fs::path& programFolder) {
    return (programFolder / ".." / "share" / "quenmoor" / "user-guide").lexically_normal();
}

fs::path installedUserGuide(const fs::path& programFolder) {
    const fs::path folder = userGuideFolder(programFolder);
    // The HTML guide wins over the Markdown one; an empty path means neither is found as a regular
    // file.
    for (const char* name : {"user-guide.html", "user-guide.md"}) {
        std::error_code error;
        if (fs::is_regular_file(folder / name, error)) return folder / name;
    }
    return {};
}

} // namespace quenmoor
