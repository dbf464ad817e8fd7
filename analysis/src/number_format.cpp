#include "quenmoor/analysis/number_format.h"

namespace quenmoor {

// Placeholder until the formatter is built.
std::string NumberText(double) { return {}; }
std::string FormatNumber(double, std::string_view) { return {}; }

} // namespace quenmoor
