#pragma once

#include "quenmoor/platform/root_folder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace quenmoor {

// A file the caller adds to the installed layout: made from its contents when missing, and, when
// checked, also when its size or its first 44 bytes (a WAV header) differ from the contents'.
struct LayoutFile {
    std::filesystem::path path;
    std::function<std::vector<std::uint8_t>()> contents;
    bool checked = false;
};

// Creates whatever of the installed layout is missing: the folders Waves, Waves/Ephemeral, Matrices
// and !source; in !source the voicing template "(silence32k).wav", the recording template
// "(voice32k).wav", device.cfg and visuals.txt; then the caller's further files (the program adds
// its rendering files this way). The templates and the checked further files are also checked, and
// a truncated or foreign one is written again; device.cfg and visuals.txt belong to the user once
// they exist and are never rewritten. Every file is written whole or not at all. Hidden temporary
// files that programs no longer running left in these folders are removed. Throws FileError,
// after trying every file, when something could not be made right.
void ensureInstalledLayout(const RootFolder& root, std::span<const LayoutFile> more = {});

// Checks the voicing template "(silence32k).wav" (a canonical header for 131072 bytes of 16-bit
// two-channel PCM at 32000 Hz, or at 8000 Hz for voicings without reinforcement noise, and exactly
// those bytes after it) and rewrites it when missing, truncated or foreign. Throws FileError when it
// cannot be read or rewritten. Returns its path.
std::filesystem::path ensureVoicingTemplate(const RootFolder& root);

} // namespace quenmoor
