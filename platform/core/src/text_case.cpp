#include "quenmoor/platform/text_case.h"

#include <algorithm>

namespace quenmoor {

std::string lowercased(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

void sortWithoutCase(std::vector<std::string>& names) {
    // Ordered as their lower-case forms (bytes unsigned, as std::string compares), ties broken by
    // the names themselves; compared in place, since a listing sorts a thousand names per pick.
    const auto lower = [](char c) {
        return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const std::size_t common = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < common; ++i) {
            const unsigned char la = lower(a[i]), lb = lower(b[i]);
            if (la != lb) return la < lb;
        }
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
}

} // namespace quenmoor
