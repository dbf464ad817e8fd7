#pragma once

#include "quenmoor/platform/installed_layout.h"
#include "quenmoor/platform/root_folder.h"

#include <array>
#include <string>
#include <vector>

namespace quenmoor {

// The rendering-set letters and divisor texts of the files device_<letter>32k.dv<divisor> kept in
// the Ephemeral folder, with the number of 16-bit values each divisor's file holds.
inline constexpr std::array<char, 4> kRenderingLetters{'a', 'b', 'c', 'n'};
inline constexpr std::array<const char*, 5> kDivisorTexts{"1", "1.5", "2", "3", "4"};
inline constexpr std::array<int, 5> kDivisorValueCounts{65536, 98304, 131072, 196608, 262144};

std::string renderingFileName(char letter, const char* divisorText);

// The twenty rendering files as the installed layout provides them before anything is computed:
// silent two-channel 32000 Hz 16-bit sound of each divisor's length, so that a channel can load
// and play from the first start. They are checked at every start: a truncated one is made again.
std::vector<LayoutFile> renderingLayoutFiles(const RootFolder& root);

} // namespace quenmoor
