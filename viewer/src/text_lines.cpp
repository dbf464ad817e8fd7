/*
 * Splits raw bytes into lines, taking \n, \r and \r\n each as one break. A last line without a
 * break is kept, while a trailing break adds no empty line. For example, "a\r\nb\n\nc" gives "a",
 * "b", "", "c".
 */
#include "quenmoor/viewer/text_lines.h"

namespace quenmoor {

std::vector<std::string> splitTextLines(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            // CR LF counts as one break by skipping its LF, but "a\r\r" still yields "a" and "".
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            line.push_back(c);
            open = true;
        }
    }
    // open is true only when bytes followed the last break.
    if (open) lines.push_back(line);
    return lines;
}

} // namespace quenmoor
