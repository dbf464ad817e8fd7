#pragma once

#include "quenmoor/platform/root_folder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace quenmoor {

// A file the caller adds to the installed layout: made from its contents only when missing.
struct LayoutFile {
    std::filesystem::path path;
    std::function<std::vector<std::uint8_t>()> contents;
};

// Creates whatever of the installed layout is missing: the folders Waves, Waves/Ephemeral, Matrices
// and !source; in !source the voicing template "(silence32k).wav", the recording template
// "(voice32k).wav", device.cfg and visuals.txt; then the caller's further files (the program adds
// its rendering files this way). An existing file is never overwritten. Throws FileError when
// something cannot be created.
void ensureInstalledLayout(const RootFolder& root, std::span<const LayoutFile> more = {});

} // namespace quenmoor
