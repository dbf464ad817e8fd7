/*
 * Turns the raw bytes of a text file into lines. splitTextLines cuts them at line breaks without
 * changing any byte. For Windows-1252 text, readTextLines then re-encodes each line to UTF-8
 * through windows1252ToUtf8 and appendUtf8. Splitting before converting is sound because CR and LF
 * are the same single bytes in both encodings.
 */
#include "quenmoor/platform/text_lines.h"

#include "quenmoor/platform/files.h"

#include <array>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

// The code points of the bytes 0x80 to 0x9F; the rest of Windows-1252 is Latin-1.
constexpr std::array<char32_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes one, two or three bytes, which covers every code point below 0x10000, the range
// windows1252ToUtf8 passes in; e.g. 0xE9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

// A lone CR, a lone LF or a CR LF pair each end one line, and a final break adds no empty line:
// "a\r\nb\n\nc" gives a, b, the empty line, c.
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
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            line.push_back(c);
            open = true;
        }
    }
    if (open) lines.push_back(line);
    return lines;
}

std::string windows1252ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char byte : text) {
        const auto b = static_cast<unsigned char>(byte);
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char32_t{b});
    }
    return out;
}

// A missing file, or one whose existence cannot be checked, yields no lines rather than an error.
std::vector<std::string> readTextLines(const fs::path& file, std::size_t maxBytes, TextEncoding encoding) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return {};
    auto lines = splitTextLines(readBytesAt(file, 0, maxBytes));
    if (encoding == TextEncoding::Windows1252)
        for (auto& line : lines) line = windows1252ToUtf8(line);
    return lines;
}

} // namespace quenmoor
