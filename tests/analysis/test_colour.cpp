// Hue, saturation and lightness to RGB: the portacles' hues, the data page's phase colours and the
// octave chart's dimmer cells all come from this one conversion.

#include "quenmoor/analysis/colour.h"

#include <gtest/gtest.h>

namespace quenmoor {

TEST(HslToRgb, Colours) {
    struct Case {
        double hue, saturation, lightness;
        Colour colour;
    };
    const Case cases[] = {
        {330, 1, 0.5, rgb(255, 0, 128)},
        {0, 1, 0.5, rgb(255, 0, 0)},
        {60, 1, 0.5, rgb(255, 255, 0)},
        {150, 1, 0.5, rgb(0, 255, 128)},
        {240, 1, 0.5, rgb(0, 0, 255)},
        {-90, 1, 0.5, rgb(128, 0, 255)},
        // Exactly 360 stays 360 for the green channel: its value is the lower bound.
        {360, 1, 0.5, rgb(255, 0, 0)},
        {45, 1, 0, rgb(0, 0, 0)},
        {45, 1, 1, rgb(255, 255, 255)},
        // Above full lightness every channel is held at white.
        {10, 1, 1.2, rgb(255, 255, 255)},
        {-170, 1, 1.41, rgb(255, 255, 255)},
        {120, 1, 0.25, rgb(0, 128, 0)},
        {0, 1, 0.75, rgb(255, 128, 128)},
        {0, 0, 0.75, rgb(191, 191, 191)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HslToRgb(c.hue, c.saturation, c.lightness), c.colour)
            << c.hue << " " << c.saturation << " " << c.lightness;
}

} // namespace quenmoor
