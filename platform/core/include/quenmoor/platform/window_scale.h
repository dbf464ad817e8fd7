#pragma once

namespace quenmoor {

// A width and a height in pixels.
struct PixelExtent {
    int width = 0;
    int height = 0;

    bool operator==(const PixelExtent&) const = default;
};

// The logical size the program's two main windows are laid out for.
inline constexpr PixelExtent kMainLayout{800, 600};

// The uniform scale at which a window laid out by hand for a logical size shows whole in an area:
// the smaller of the two ratios, never below 0.05. A main window maximised on a 1920 × 1080 screen
// scales its 800 × 600 layout by 1.8, on a 1280 × 1024 screen by 1.6.
double fitScale(PixelExtent logical, PixelExtent area);

// A logical size at a scale, each edge rounded to the nearest pixel.
PixelExtent scaledExtent(PixelExtent logical, double scale);

// The size a window needs to show a logical size whole at a scale: the scaled size rounded up, so
// that fitScale gives that scale back.
PixelExtent windowExtent(PixelExtent logical, double scale);

} // namespace quenmoor
