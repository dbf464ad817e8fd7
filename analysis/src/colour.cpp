#include "quenmoor/analysis/colour.h"

#include <algorithm>
#include <cmath>

namespace quenmoor {

namespace {

double channelValue(double h, double m1, double m2) {
    if (h > 360) {
        h -= 360;
    } else if (h < 0) {
        h += 360;
    }
    if (h < 60) return m1 + (m2 - m1) * h / 60;
    if (h < 180) return m2;
    if (h < 240) return m1 + (m2 - m1) * (240 - h) / 60;
    return m1;
}

int channelByte(double value) {
    const double scaled = std::nearbyint(value * 255);
    // Only out-of-range input gives a negative or NaN value; it reads as 0.
    if (!(scaled > 0)) return 0;
    return scaled > 255 ? 255 : static_cast<int>(scaled);
}

} // namespace

Colour HslToRgb(double hue, double saturation, double lightness) {
    double m2;
    if (lightness <= 0.5) {
        m2 = lightness * (1 + saturation);
    } else if (saturation == 1) {
        // Full saturation: L + 1 − L is exactly 1; computing it could round one ulp away.
        m2 = 1;
    } else {
        m2 = lightness + saturation - lightness * saturation;
    }
    const double m1 = 2 * lightness - m2;
    return rgb(channelByte(channelValue(hue + 120, m1, m2)), channelByte(channelValue(hue, m1, m2)),
               channelByte(channelValue(hue - 120, m1, m2)));
}

} // namespace quenmoor
