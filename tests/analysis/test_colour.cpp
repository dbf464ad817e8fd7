// Hue, saturation and lightness to RGB: the portacles' hues, the data page's phase colours and the
// octave chart's dimmer cells all come from this one conversion.

#include "quenmoor/analysis/colour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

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

namespace {

// Where a colour's hue lies, free of its lightness: which channels are highest and lowest, and
// where the third stands between them.
struct HuePlace {
    std::array<int, 3> order;
    double middle;
};

HuePlace huePlace(Colour c) {
    const std::array<int, 3> v{redOf(c), greenOf(c), blueOf(c)};
    HuePlace place{{0, 1, 2}, 0};
    std::stable_sort(place.order.begin(), place.order.end(), [&](int a, int b) { return v[a] > v[b]; });
    const int high = v[place.order[0]], mid = v[place.order[1]], low = v[place.order[2]];
    place.middle = high == low ? 0 : double(mid - low) / (high - low);
    return place;
}

} // namespace

TEST(ReadableOnBlack, LiftsDarkColoursKeepingTheirHue) {
    // The octave chart's dim greys and dark phases, the summary chart's blue rows and dark axes.
    const Colour dark[] = {rgb(63, 63, 63),         rgb(128, 128, 128),    rgb(0, 0, 127), rgb(0, 0, 255),
                           rgb(60, 0, 120),         rgb(128, 0, 255),      rgb(96, 0, 0),  rgb(255, 0, 0),
                           HslToRgb(250, 1, 0.186), HslToRgb(300, 1, 0.3), rgb(1, 1, 1)};
    for (const Colour c : dark) {
        const Colour lifted = readableOnBlack(c);
        SCOPED_TRACE(testing::Message() << std::hex << c << " to " << lifted);
        EXPECT_GE(relativeLuminance(lifted), kReadableLuminance);
        EXPECT_GT(relativeLuminance(lifted), relativeLuminance(c));
        const HuePlace before = huePlace(c), after = huePlace(lifted);
        if (before.middle > 0 && before.middle < 1) EXPECT_EQ(after.order, before.order);
        EXPECT_NEAR(after.middle, before.middle, 0.03);
    }
    // A grey stays grey.
    const Colour grey = readableOnBlack(rgb(63, 63, 63));
    EXPECT_TRUE(redOf(grey) == greenOf(grey) && greenOf(grey) == blueOf(grey));

    // Black, the background, and colours that read well already are left as they are.
    for (const Colour c : {rgb(0, 0, 0), rgb(255, 255, 255), rgb(255, 255, 0), rgb(0, 255, 0),
                           rgb(192, 192, 192), rgb(0, 255, 128), rgb(160, 255, 255)})
        EXPECT_EQ(readableOnBlack(c), c) << std::hex << c;
}

TEST(ReadableOnBlack, ShadesKeepTheirOrder) {
    // The octave chart shows a cell's share by its grey and by its phase colour's lightness: after
    // lifting, a brighter shade still stays brighter, but for the hue's own rounding to whole
    // channel steps, which moves the luminance by a few thousandths, far below what an eye can tell.
    for (const double hue : {0.0, 60.0, 120.0, 180.0, 240.0, 270.0, 300.0}) {
        double last = 0;
        for (int v = 63; v <= 255; ++v) {
            const double y = relativeLuminance(readableOnBlack(HslToRgb(hue, 1, 0.125 + v / 1024.0)));
            EXPECT_GE(y, last - 3e-3) << hue << " " << v;
            last = y;
        }
    }
    double last = 0;
    for (int g = 1; g <= 255; ++g) {
        const double y = relativeLuminance(readableOnBlack(rgb(g, g, g)));
        EXPECT_GE(y, last) << g;
        last = y;
    }
}

} // namespace quenmoor
