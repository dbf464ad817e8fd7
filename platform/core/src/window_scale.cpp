/*
 * Scales a window's logical size to fit an area. fitScale picks the factor, scaledExtent rounds
 * content to the nearest pixel, and windowExtent rounds up so the window holds it.
 */
#include "quenmoor/platform/window_scale.h"

#include <algorithm>
#include <cmath>

namespace quenmoor {

double fitScale(PixelExtent logical, PixelExtent area) {
    if (logical.width <= 0 || logical.height <= 0) return 1.0;
    const double sx = static_cast<double>(area.width) / logical.width;
    const double sy = static_cast<double>(area.height) / logical.height;
    // E.g. 700×500 in 1400×800 gives min(2, 1.6) = 1.6; never below 0.05.
    return std::max(0.05, std::min(sx, sy));
}

PixelExtent scaledExtent(PixelExtent logical, double scale) {
    return {static_cast<int>(std::lround(logical.width * scale)),
            static_cast<int>(std::lround(logical.height * scale))};
}

PixelExtent windowExtent(PixelExtent logical, double scale) {
    // A hair below each whole pixel counts as on it: 700 × 1.8 is 1260, not a float's 1261.
    const auto up = [scale](int v) { return static_cast<int>(std::ceil(v * scale - 1e-6)); };
    return {up(logical.width), up(logical.height)};
}

} // namespace quenmoor
