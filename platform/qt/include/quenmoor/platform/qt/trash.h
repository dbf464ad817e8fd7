#pragma once

#include <filesystem>

namespace quenmoor {

// Moves a file or folder to the desktop's trash, from where the user can bring it back; false when
// the system has no trash or it refuses (another file system, no permission).
bool moveToTrash(const std::filesystem::path& path);

} // namespace quenmoor
