/*
 * Converts colours between RGB bytes and hue, saturation and lightness, and measures their
 * relative luminance, so that readableOnBlack can lift a dark colour until it stands out on black.
 * That search keeps the colour's hue and saturation and varies lightness alone, turning each trial
 * into bytes with HslToRgb and judging it by relativeLuminance.
 */
#include "quenmoor/analysis/colour.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quenmoor {

namespace {

// One channel at hue h in degrees: one wrap brings hue ± 120 back into range, then the value rises
// from m1 to m2 over 0..60, holds m2 to 180, falls back by 240 and stays m1.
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

// Rounds to the nearest byte and clamps at 255; for example 0.2 gives 51.
int channelByte(double value) {
    const double scaled = std::nearbyint(value * 255);
    // Only out-of-range input gives a negative or NaN value; it reads as 0.
    if (!(scaled > 0)) return 0;
    return scaled > 255 ? 255 : static_cast<int>(scaled);
}

// The sRGB channel byte as linear light, 0 to 1.
const std::array<double, 256>& linearChannels() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            t[static_cast<std::size_t>(i)] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

struct Hsl {
    double hue, saturation, lightness;
};

Hsl rgbToHsl(Colour colour) {
    const double r = redOf(colour) / 255.0, g = greenOf(colour) / 255.0, b = blueOf(colour) / 255.0;
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    const double lightness = (high + low) / 2;
    const double span = high - low;
    // A grey has no hue: it gets hue 0 and saturation 0.
    if (span == 0) return {0, 0, lightness};
    const double saturation = lightness > 0.5 ? span / (2 - high - low) : span / (high + low);
    double hue;
    if (high == r)
        hue = (g - b) / span + (g < b ? 6 : 0);
    else if (high == g)
        hue = (b - r) / span + 2;
    else
        hue = (r - g) / span + 4;
    // Hue in degrees from 0 up to 360: pure red gives 0, pure green 120, pure blue 240.
    return {hue * 60, saturation, lightness};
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
    // m1 and m2 are the lowest and highest channel values; red is read 120 degrees ahead of the
    // hue and blue 120 behind.
    const double m1 = 2 * lightness - m2;
    return rgb(channelByte(channelValue(hue + 120, m1, m2)), channelByte(channelValue(hue, m1, m2)),
               channelByte(channelValue(hue - 120, m1, m2)));
}

double relativeLuminance(Colour colour) {
    const std::array<double, 256>& linear = linearChannels();
    return 0.2126 * linear[static_cast<std::size_t>(redOf(colour))] +
           0.7152 * linear[static_cast<std::size_t>(greenOf(colour))] +
           0.0722 * linear[static_cast<std::size_t>(blueOf(colour))];
}

Colour readableOnBlack(Colour colour) {
    const double luminance = relativeLuminance(colour);
    if (colour == rgb(0, 0, 0) || luminance >= kLightLuminance) return colour;
    // The target rises linearly from kReadableLuminance at luminance 0 to kLightLuminance itself,
    // so darker colours are lifted further.
    const double target =
        kReadableLuminance + (kLightLuminance - kReadableLuminance) * luminance / kLightLuminance;
    const Hsl hsl = rgbToHsl(colour);
    // Each channel grows with the lightness at a fixed hue and saturation, and so does the
    // luminance: halve the interval between the colour's own lightness and white.
    double dark = hsl.lightness, light = 1;
    for (int i = 0; i < 32; ++i) {
        const double middle = (dark + light) / 2;
        if (relativeLuminance(HslToRgb(hsl.hue, hsl.saturation, middle)) >= target)
            light = middle;
        else
            dark = middle;
    }
    // light only takes lightnesses whose colour reached the target, or keeps 1, so the result is
    // the upper end of an interval that 32 halvings make far narrower than one byte step.
    return HslToRgb(hsl.hue, hsl.saturation, light);
}

} // namespace quenmoor
