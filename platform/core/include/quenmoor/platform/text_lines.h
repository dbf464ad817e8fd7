#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quenmoor {

// How the bytes of a text file become the program's text.
enum class TextEncoding {
    Bytes,       // each byte as it stands (support files compared byte for byte)
    Windows1252, // 8-bit text written on Windows, turned into UTF-8
};

// Splits text into lines ended by CR LF, LF or a lone CR; a last line without an end counts, an
// empty text has no lines.
std::vector<std::string> splitTextLines(const std::vector<std::uint8_t>& bytes);

// The UTF-8 form of Windows-1252 text; the five bytes that code page leaves undefined stay the
// characters U+0081, U+008D, U+008F, U+0090 and U+009D.
std::string windows1252ToUtf8(const std::string& text);

// The lines of at most the first maxBytes bytes of a text file; a missing file has no lines.
// Throws FileError when the file exists but cannot be read.
std::vector<std::string> readTextLines(const std::filesystem::path& file, std::size_t maxBytes,
                                       TextEncoding encoding = TextEncoding::Bytes);

} // namespace quenmoor
