#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quenmoor {

// Splits text into lines ended by CR LF, LF or a lone CR; a last line without an end counts, an
// empty text has no lines.
std::vector<std::string> splitTextLines(const std::vector<std::uint8_t>& bytes);

} // namespace quenmoor
