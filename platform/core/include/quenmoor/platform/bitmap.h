#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace quenmoor {

// A colour is red + 256·green + 65536·blue, each channel 0 to 255.
using Colour = std::uint32_t;

constexpr Colour rgb(int r, int g, int b) {
    return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}
// Channel 0 is red, 1 green, 2 blue.
constexpr int channelOf(Colour c, int channel) {
    return static_cast<int>((c >> (8 * channel)) & 255);
}
constexpr int redOf(Colour c) {
    return channelOf(c, 0);
}
constexpr int greenOf(Colour c) {
    return channelOf(c, 1);
}
constexpr int blueOf(Colour c) {
    return channelOf(c, 2);
}

// Which state of a drawing surface a view last took: it changes with every drawing and every
// assignment, so that a view converts the picture again only when it may have changed.
struct BitmapVersion {
    std::uint64_t generation = 0; // new for every bitmap made or assigned
    std::uint64_t edits = 0;      // drawings since then
    bool operator==(const BitmapVersion&) const = default;
};

enum class DrawMode {
    Copy,  // a drawn pixel takes the pen colour
    Merge, // a drawn pixel becomes the bitwise OR of its old colour and the pen colour
};

// A drawing surface: a fixed-size 24-bit RGB picture that keeps its drawing and reads back pixel by
// pixel. Everything drawn outside the surface is clipped. Coordinates count from the top-left.
class Bitmap {
  public:
    Bitmap() : generation_(nextGeneration()) {}
    Bitmap(int width, int height, Colour background = 0);
    Bitmap(const Bitmap& other);
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(const Bitmap& other);
    Bitmap& operator=(Bitmap&& other) noexcept;

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    DrawMode drawMode() const { return mode_; }
    void setDrawMode(DrawMode mode) { mode_ = mode; }

    // Reads a pixel; outside the surface reads black.
    Colour pixel(int x, int y) const { return contains(x, y) ? pixels_[index(x, y)] : 0; }
    // Draws one pixel in the current draw mode.
    void setPixel(int x, int y, Colour c) {
        if (!contains(x, y)) return;
        Colour& p = pixels_[index(x, y)];
        p = (mode_ == DrawMode::Merge ? (p | c) : c) & 0xFFFFFF;
        ++edits_;
    }

    // Sets the pixels of row y from the left, in copy mode whatever the draw mode; colours past
    // the surface's width are left out.
    void setRow(int y, std::span<const Colour> colours);

    void clear(Colour c = 0);
    // Filled box between two corner points, both corners included.
    void fillBox(int x0, int y0, int x1, int y1, Colour c);
    // Straight line including both end points.
    void line(int x0, int y0, int x1, int y1, Colour c);
    // Copies another bitmap with its top-left at (x, y), in copy mode.
    void blit(const Bitmap& source, int x, int y);

    const std::vector<Colour>& pixels() const { return pixels_; }
    BitmapVersion version() const { return {generation_, edits_}; }
    // Equal pictures: size, draw mode and pixels; the version does not count.
    bool operator==(const Bitmap& other) const {
        return width_ == other.width_ && height_ == other.height_ && mode_ == other.mode_ &&
               pixels_ == other.pixels_;
    }

  private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
    static std::uint64_t nextGeneration();

    int width_ = 0;
    int height_ = 0;
    DrawMode mode_ = DrawMode::Copy;
    std::vector<Colour> pixels_;
    std::uint64_t generation_ = 0;
    std::uint64_t edits_ = 0;
};

// The bytes of an uncompressed 24-bit Windows bitmap file of the picture.
std::vector<std::uint8_t> encodeBmp(const Bitmap& bitmap);
// Writes the picture as a 24-bit Windows bitmap; throws FileError on failure.
void saveBmp(const Bitmap& bitmap, const std::filesystem::path& path);
// Reads a 24- or 32-bit uncompressed bitmap file; throws FileError when it cannot be read.
Bitmap loadBmp(const std::filesystem::path& path);

} // namespace quenmoor
