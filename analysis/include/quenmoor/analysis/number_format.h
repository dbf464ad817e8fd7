#pragma once

#include <string>
#include <string_view>

namespace quenmoor {

// Plain number text: up to 15 significant digits, no exponent, no trailing zeros or point, no digit
// before the point below 1 (".5"), "-" for negatives, zero written "0".
std::string NumberText(double value);

// Formats a value with a pattern such as "0.000", "+0;-0", "+##0.0%;-##0.0%" or "##.000M".
std::string FormatNumber(double value, std::string_view pattern);

} // namespace quenmoor
