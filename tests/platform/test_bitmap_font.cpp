#include "quenmoor/platform/bitmap_font.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace quenmoor {
namespace {

constexpr Colour kInk = rgb(255, 255, 255);

// The ink of one character drawn alone at (1, 1) on a black surface, as rows of X and dots over a
// cell and a one-pixel margin.
std::string inkOf(const std::string& character) {
    Bitmap b(kFontAdvance + 2, kFontHeight + 2, 0);
    drawText(b, 1, 1, character, kInk);
    std::string rows;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) rows += b.pixel(x, y) == kInk ? 'X' : '.';
    return rows;
}

TEST(BitmapFont, MeasuresEveryCharacterAtOneAdvance) {
    EXPECT_EQ(kFontAdvance, 6);
    EXPECT_EQ(textWidth(""), 0);
    EXPECT_EQ(textWidth("1At"), 18);
    EXPECT_EQ(textWidth("+66846720"), 54);
    EXPECT_EQ(textWidth("45\u00B0"), 18); // UTF-8 degree sign is one character
    EXPECT_EQ(textWidth("a\xFF"
                        "b"),
              18); // a stray byte counts as one (unknown) character
}

TEST(BitmapFont, GivesEveryPrintableCharacterItsOwnGlyphInsideItsCell) {
    std::map<std::string, char> seen;
    for (int code = 33; code <= 126; ++code) {
        const std::string ink = inkOf(std::string(1, static_cast<char>(code)));
        const std::string blank(ink.size(), '.');
        EXPECT_NE(ink, blank) << static_cast<char>(code);
        // Ink only in columns 0..4 and rows 0..7 of the cell (x 1..5, y 1..8 of the test surface).
        for (int y = 0; y < kFontHeight + 2; ++y)
            for (int x = 0; x < kFontAdvance + 2; ++x)
                if (ink[y * (kFontAdvance + 2) + x] == 'X') {
                    EXPECT_TRUE(x >= 1 && x <= 5 && y >= 1 && y <= 8)
                        << static_cast<char>(code) << " " << x << "," << y;
                }
        const auto [it, fresh] = seen.emplace(ink, static_cast<char>(code));
        EXPECT_TRUE(fresh) << static_cast<char>(code) << " looks like " << it->second;
    }
    EXPECT_EQ(inkOf(" "), std::string((kFontAdvance + 2) * (kFontHeight + 2), '.'));
    EXPECT_NE(inkOf("\u00B0"), inkOf("\u00A7")); // the degree sign is drawn, other characters show a box
    EXPECT_EQ(inkOf("\u00A7"), inkOf("\u20AC"));
}

TEST(BitmapFont, PutsTheMinusOnRowThreeAndCapitalsOnRowsZeroToSix) {
    Bitmap b(12, 10, 0);
    drawText(b, 0, 0, "-", kInk);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(b.pixel(x, y), y == 3 && x < 5 ? kInk : 0) << x << "," << y;
    Bitmap m(6, 10, 0);
    drawText(m, 0, 0, "M", kInk);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(m.pixel(x, 7), 0u);
    EXPECT_EQ(m.pixel(0, 0), kInk);
    EXPECT_EQ(m.pixel(0, 6), kInk);
}

TEST(BitmapFont, DrawsFromTheTopLeftInTheDrawModeAndClips) {
    Bitmap b(20, 12, rgb(0, 0, 4));
    drawText(b, 3, 2, "11", rgb(9, 0, 0));
    // The stem of "1" is columns 2 and 3 of its cell; the second "1" starts 6 pixels on.
    EXPECT_EQ(b.pixel(3 + 2, 2 + 3), rgb(9, 0, 0));
    EXPECT_EQ(b.pixel(3 + 6 + 3, 2 + 3), rgb(9, 0, 0));
    EXPECT_EQ(b.pixel(3, 2 + 3), rgb(0, 0, 4)); // the background shows between strokes

    b.setDrawMode(DrawMode::Merge);
    drawText(b, 3, 2, "1", rgb(0, 7, 0));
    EXPECT_EQ(b.pixel(3 + 2, 2 + 3), rgb(9, 7, 0));

    Bitmap small(4, 4, 0);
    drawText(small, -3, -5, "Quenmoor 123", kInk);
    drawText(small, 100, 100, "far away", kInk);
    drawText(small, -1000000, 2, "x", kInk);
    EXPECT_EQ(small.width(), 4); // nothing outside the surface is touched (no crash)
}

} // namespace
} // namespace quenmoor
