#pragma once

#include <string>
#include <vector>

namespace quenmoor {

// The text with ASCII letters made lower case; other bytes stay as they are.
std::string lowercased(std::string text);

// Sorts names without regard to case, as the folder listings of the program show them; names that
// differ only in case keep a fixed order (by their bytes).
void sortWithoutCase(std::vector<std::string>& names);

} // namespace quenmoor
