#pragma once

#include "quenmoor/analysis/complex.h"

#include <utility>
#include <vector>

namespace quenmoor::test {

// A loaded spectrum (positions 0..32768) that is zero but for the given positions.
inline std::vector<Complex> spectrumWith(const std::vector<std::pair<int, Complex>>& bins) {
    std::vector<Complex> spectrum(32769);
    for (const auto& [position, value] : bins) spectrum[position] = value;
    return spectrum;
}

} // namespace quenmoor::test
