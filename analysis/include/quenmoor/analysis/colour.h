#pragma once

#include "quenmoor/platform/bitmap.h"

namespace quenmoor {

// Hue in degrees (normally −180 to 360), saturation and lightness 0 to 1, to an RGB colour. Each
// channel is rounded halves to even and held to 0..255, so a lightness above 1 comes out white.
Colour HslToRgb(double hue, double saturation, double lightness);

// Relative luminance of a colour, 0 (black) to 1 (white): its sRGB channels made linear and weighted
// 0.2126, 0.7152, 0.0722, the measure by which text stands out from a background.
double relativeLuminance(Colour colour);

// The least luminance that reads well on black: 4.5 times black's contrast, the usual minimum for
// small text. Colours from kLightLuminance up read easily and are left alone.
inline constexpr double kReadableLuminance = 0.175;
inline constexpr double kLightLuminance = 0.35;

// A colour lifted to read on black, for the screen's high contrast: hue and saturation kept, the
// lightness raised until the luminance reaches at least kReadableLuminance. Darker colours stay darker
// than lighter ones (luminances below kLightLuminance are spread over kReadableLuminance to
// kLightLuminance), so a scale of shades keeps its order. Black, the background, and colours from
// kLightLuminance up are returned unchanged.
Colour readableOnBlack(Colour colour);

} // namespace quenmoor
