#pragma once

// Writing 8-bit RGB and grey PNG files: the scan lines of a picture, their PNG encoding and a file that
// appears at its path only once complete.

#include "quenmoor/platform/bitmap.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quenmoor {

// A picture's PNG scan lines: each row one filter byte (0, none) and then red, green and blue for
// every pixel (or one grey level where every pixel of the picture is grey), rows from the top.
struct PngRows {
    PngRows() = default;
    PngRows(int width, int height);

    int width = 0, height = 0;
    int channels = 3; // 3: red, green, blue; 1: grey
    std::vector<std::uint8_t> bytes;

    std::size_t rowBytes() const { return 1 + static_cast<std::size_t>(channels) * width; }
    // The pixels of row y, after its filter byte.
    std::uint8_t* row(int y) { return bytes.data() + rowBytes() * static_cast<std::size_t>(y) + 1; }
};

// Keeps red, green and blue scan lines, or turns them into grey ones when every pixel is grey: the
// same picture in a third of the bytes to deflate.
void packGreyRows(PngRows& rows);

// The scan lines of an uncompressed 24-bit BMP file's bytes (bottom-up or top-down rows; grey ones
// where packGreyRows allows), or none when the bytes are another kind of picture or too short for
// what their header says.
std::optional<PngRows> pngRowsOfBmp(std::span<const std::uint8_t> file);

// The scan lines of a drawing surface, grey ones where packGreyRows allows: the same rows as those
// of its saved bitmap file.
PngRows pngRowsOf(const Bitmap& picture);

// The whole PNG file of the scan lines: signature, header (8-bit RGB or grey), one data chunk
// deflated by zlibCompressRuns, end. On a processing run's nine pictures that takes about a third
// of the time of a general deflate at its fastest level, for files about 15 % larger; the files are
// written once per run and read seldom.
std::vector<std::uint8_t> encodePng(const PngRows& rows);

} // namespace quenmoor
