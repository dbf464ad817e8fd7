#pragma once

namespace quenmoor {

// Hz between consecutive bins of a stored spectrum (32000 / 32768): bin k lies at k × kBinWidth.
inline constexpr double kBinWidth = 0.9765625;

} // namespace quenmoor
