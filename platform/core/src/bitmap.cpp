/*
 * Implements the pixel surface and its BMP files: every stored colour is masked to its low 24
 * bits, drawing calls clip to the surface and bump an edit count, and each construction, copy,
 * move or assignment takes a new generation number. encodeBmp turns a surface into an uncompressed
 * 24-bit bottom-up BMP; saveBmp writes those bytes straight to the path, and loadBmp reads back
 * 24- or 32-bit uncompressed files of either row order.
 */
#include "quenmoor/platform/bitmap.h"

#include "quenmoor/platform/files.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

namespace quenmoor {

// One counter shared by every Bitmap in the process; the atomic increment keeps two threads from
// ever drawing the same number.
std::uint64_t Bitmap::nextGeneration() {
    static std::atomic<std::uint64_t> generations{0};
    return ++generations;
}

Bitmap::Bitmap(int width, int height, Colour background)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * height, background & 0xFFFFFF),
      generation_(nextGeneration()) {}

Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_), height_(other.height_), mode_(other.mode_), pixels_(other.pixels_),
      generation_(nextGeneration()) {}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(other.width_), height_(other.height_), mode_(other.mode_), pixels_(std::move(other.pixels_)),
      generation_(nextGeneration()) {}

// The copy gets a new generation and its edit count restarts at zero, so the pair never matches
// those of the surface it came from.
Bitmap& Bitmap::operator=(const Bitmap& other) {
    width_ = other.width_;
    height_ = other.height_;
    mode_ = other.mode_;
    pixels_ = other.pixels_;
    generation_ = nextGeneration();
    edits_ = 0;
    return *this;
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    width_ = other.width_;
    height_ = other.height_;
    mode_ = other.mode_;
    pixels_ = std::move(other.pixels_);
    generation_ = nextGeneration();
    edits_ = 0;
    return *this;
}

// A row off the surface is ignored; extra colours beyond the width are dropped, and a shorter span
// leaves the rest of the row unchanged.
void Bitmap::setRow(int y, std::span<const Colour> colours) {
    if (y < 0 || y >= height_) return;
    const std::size_t count = std::min(colours.size(), static_cast<std::size_t>(width_));
    Colour* row = &pixels_[index(0, y)];
    for (std::size_t x = 0; x < count; ++x) row[x] = colours[x] & 0xFFFFFF;
    ++edits_;
}

void Bitmap::clear(Colour c) {
    std::fill(pixels_.begin(), pixels_.end(), c & 0xFFFFFF);
    ++edits_;
}

// The corners may come in either order and both are inclusive; e.g. (5, 2) to (-3, 4) becomes x 0
// to 5, y 2 to 4 after swapping and clipping. Merge mode ORs the colour into each pixel, any other
// mode overwrites.
void Bitmap::fillBox(int x0, int y0, int x1, int y1, Colour c) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_ - 1);
    y1 = std::min(y1, height_ - 1);
    if (x0 > x1 || y0 > y1) return;
    c &= 0xFFFFFF;
    for (int y = y0; y <= y1; ++y) {
        Colour* row = &pixels_[index(0, y)];
        if (mode_ == DrawMode::Merge)
            for (int x = x0; x <= x1; ++x) row[x] |= c;
        else
            std::fill(row + x0, row + x1 + 1, c);
    }
    ++edits_;
}

// Bresenham's line, both ends included; from (0, 0) to (3, 1) err starts at 2 and the pixels drawn
// are (0, 0), (1, 0), (2, 1), (3, 1).
void Bitmap::line(int x0, int y0, int x1, int y1, Colour c) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        setPixel(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Copies pixels as they stand, whatever the draw mode; those landing outside this surface are
// skipped.
void Bitmap::blit(const Bitmap& source, int x, int y) {
    for (int sy = 0; sy < source.height(); ++sy)
        for (int sx = 0; sx < source.width(); ++sx)
            if (contains(x + sx, y + sy)) pixels_[index(x + sx, y + sy)] = source.pixel(sx, sy);
    ++edits_;
}

std::vector<std::uint8_t> encodeBmp(const Bitmap& bitmap) {
    // Each row is padded to a multiple of four bytes: width 5 needs 15 bytes, stored in 16.
    const std::size_t stride = (static_cast<std::size_t>(bitmap.width()) * 3 + 3) & ~std::size_t{3};
    const std::size_t dataSize = stride * bitmap.height();
    std::vector<std::uint8_t> out(54 + dataSize);
    out[0] = 'B';
    out[1] = 'M';
    writeLE32(&out[2], static_cast<std::uint32_t>(out.size()));
    writeLE32(&out[10], 54);
    writeLE32(&out[14], 40);
    writeLE32(&out[18], static_cast<std::uint32_t>(bitmap.width()));
    writeLE32(&out[22], static_cast<std::uint32_t>(bitmap.height()));
    writeLE16(&out[26], 1);
    writeLE16(&out[28], 24);
    writeLE32(&out[34], static_cast<std::uint32_t>(dataSize));
    writeLE32(&out[38], 3780); // 96 dots per inch
    writeLE32(&out[42], 3780);
    // Rows are stored bottom-up, each pixel as blue, green, red, and padded with zeros. Every pixel
    // but a row's last is written as four bytes, the fourth overwritten by the next pixel.
    const Colour* from = bitmap.pixels().data();
    const int width = bitmap.width();
    for (int y = 0; y < bitmap.height(); ++y) {
        // Row y of the surface goes to file row height - 1 - y, since the file starts from the
        // bottom row.
        std::uint8_t* to = out.data() + 54 + stride * (bitmap.height() - 1 - y);
        // The padding is zeroed first; the row's last pixel is then written byte by byte, so no
        // fourth byte spills into it.
        std::fill(to + 3 * static_cast<std::size_t>(width), to + stride, 0);
        for (int x = 0; x + 1 < width; ++x, to += 3) {
            // Red, green, blue in the colour's low bytes become blue, green, red in memory.
            const Colour c = *from++;
            const std::uint32_t word =
                std::endian::native == std::endian::little ? __builtin_bswap32(c) >> 8 : c << 8;
            std::memcpy(to, &word, 4);
        }
        if (width > 0) {
            const Colour c = *from++;
            to[0] = static_cast<std::uint8_t>(blueOf(c));
            to[1] = static_cast<std::uint8_t>(greenOf(c));
            to[2] = static_cast<std::uint8_t>(redOf(c));
        }
    }
    return out;
}

void saveBmp(const Bitmap& bitmap, const std::filesystem::path& path) {
    // A run's bitmaps live in its staging folder only until they become PNGs, and go with the folder
    // when the run fails: written in place, without writeWholeFile's flushes to the disk, which
    // would cost a run more than the encoding of all its pictures.
    const std::vector<std::uint8_t> bytes = encodeBmp(bitmap);
    // Cleared so that a failure which sets no errno reports an empty reason rather than an earlier
    // one.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw FileError("create", path, errno ? std::strerror(errno) : std::string{});
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw FileError("write", path, errno ? std::strerror(errno) : std::string{});
}

Bitmap loadBmp(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> in = readWholeFile(path);
    const auto fail = [&] {
        throw FileError("read bitmap", path, "not an uncompressed 24- or 32-bit bitmap");
    };
    if (in.size() < 54 || in[0] != 'B' || in[1] != 'M') fail();
    const std::uint32_t offset = readLE32(&in[10]);
    const auto width = static_cast<std::int32_t>(readLE32(&in[18]));
    const auto rawHeight = static_cast<std::int32_t>(readLE32(&in[22]));
    const std::uint32_t bits = readLE16(&in[28]);
    const std::uint32_t compression = readLE32(&in[30]);
    // Limiting both sides to 65535 keeps the size arithmetic in range and avoids negating the most
    // negative height; a negative height marks top-down rows.
    if (width <= 0 || rawHeight == 0 || width > 65535 || rawHeight > 65535 || rawHeight < -65535) fail();
    if ((bits != 24 && bits != 32) || (compression != 0 && compression != 3)) fail();
    const bool bottomUp = rawHeight > 0;
    const int height = bottomUp ? rawHeight : -rawHeight;
    const std::size_t bytesPerPixel = bits / 8;
    const std::size_t stride = (static_cast<std::size_t>(width) * bytesPerPixel + 3) & ~std::size_t{3};
    // Dividing instead of multiplying stride by height checks the length without overflow; width 5
    // at 24 bits and height 3 needs 48 bytes after the offset.
    if (offset > in.size() || (in.size() - offset) / stride < static_cast<std::size_t>(height)) fail();
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        // Blue, green and red are read from a pixel's first three bytes; a 32-bit pixel's fourth
        // byte is skipped.
        std::size_t at = offset + stride * (bottomUp ? height - 1 - y : y);
        for (int x = 0; x < width; ++x, at += bytesPerPixel)
            bitmap.setPixel(x, y, rgb(in[at + 2], in[at + 1], in[at]));
    }
    return bitmap;
}

} // namespace quenmoor
