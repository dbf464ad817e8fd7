#pragma once

#include <filesystem>

namespace quenmoor {

// The fixed folder layout under the program's root folder.
struct RootFolder {
    std::filesystem::path root;

    std::filesystem::path waves() const { return root / "Waves"; }
    std::filesystem::path completed() const { return waves() / "Completed"; }
    std::filesystem::path ephemeral() const { return waves() / "Ephemeral"; }
    std::filesystem::path matrices() const { return root / "Matrices"; }
    std::filesystem::path source() const { return root / "!source"; }
};

// QUENMOOR_ROOT when set, else C:\Quenmoor on Windows and ~/Quenmoor elsewhere.
RootFolder defaultRootFolder();

} // namespace quenmoor
