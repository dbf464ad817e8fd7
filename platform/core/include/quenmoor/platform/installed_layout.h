#pragma once

#include "quenmoor/platform/root_folder.h"

#include <array>
#include <string>

namespace quenmoor {

// The rendering-set letters and divisor texts of the files device_<letter>32k.dv<divisor> kept in
// the Ephemeral folder, with the number of 16-bit values each divisor's file holds.
inline constexpr std::array<char, 4> kRenderingLetters{'a', 'b', 'c', 'n'};
inline constexpr std::array<const char*, 5> kDivisorTexts{"1", "1.5", "2", "3", "4"};
inline constexpr std::array<int, 5> kDivisorValueCounts{65536, 98304, 131072, 196608, 262144};

std::string renderingFileName(char letter, const char* divisorText);

// Creates whatever of the installed layout is missing: the folders Waves, Waves/Ephemeral, Matrices
// and !source; in !source the voicing template "(silence32k).wav", the recording template
// "(voice32k).wav", device.cfg and visuals.txt; the twenty rendering files in Ephemeral. An existing
// file is never overwritten. Throws FileError when something cannot be created.
void ensureInstalledLayout(const RootFolder& root);

} // namespace quenmoor
