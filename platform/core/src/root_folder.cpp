/*
 * Picks the root folder: QUENMOOR_ROOT if set and non-empty, else C:\Quenmoor on Windows, else
 * Quenmoor under HOME, or under "." when HOME is unset or empty.
 */
#include "quenmoor/platform/root_folder.h"

#include <cstdlib>

namespace quenmoor {

RootFolder defaultRootFolder() {
    if (const char* env = std::getenv("QUENMOOR_ROOT"); env && *env) return {std::filesystem::path(env)};
#ifdef _WIN32
    return {std::filesystem::path("C:\\Quenmoor")};
#else
    const char* home = std::getenv("HOME");
    return {std::filesystem::path(home && *home ? home : ".") / "Quenmoor"};
#endif
}

} // namespace quenmoor
