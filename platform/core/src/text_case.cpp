#include "quenmoor/platform/text_case.h"

#include <algorithm>

namespace quenmoor {

std::string lowercased(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

void sortWithoutCase(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lowercased(a), lb = lowercased(b);
        return la != lb ? la < lb : a < b;
    });
}

} // namespace quenmoor
