#pragma once

#include "quenmoor/platform/bitmap.h"

namespace quenmoor {

// Hue in degrees (normally −180 to 360), saturation and lightness 0 to 1, to an RGB colour. Each
// channel is rounded halves to even and held to 0..255, so a lightness above 1 comes out white.
Colour HslToRgb(double hue, double saturation, double lightness);

} // namespace quenmoor
