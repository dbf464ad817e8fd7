#pragma once

#include <filesystem>

namespace quenmoor {

// The user guide of the programs in programFolder: share/quenmoor/user-guide beside their bin
// folder, where it is installed (a build links the clone's docs/ there, so that a program started
// from the build finds the guide the same way). The HTML page when it is there, else the Markdown;
// empty when neither is.
std::filesystem::path installedUserGuide(const std::filesystem::path& programFolder);

// Where installedUserGuide looks first, for messages when it finds nothing.
std::filesystem::path userGuideFolder(const std::filesystem::path& programFolder);

} // namespace quenmoor
