#pragma once

#include "quenmoor/platform/bitmap.h"

#include <string_view>

namespace quenmoor {

// The program's small bold bitmap font for text drawn on surfaces (about 6 points): every character
// takes a cell 6 pixels wide and 8 high, ink in the left 5 columns (the sixth keeps characters
// apart), capitals and digits in rows 0 to 6, descenders in row 7, and the minus sign on row 3.
// It covers printable ASCII and the degree sign; any other character shows as a small hollow box.
// Text is UTF-8.
constexpr int kFontAdvance = 6;
constexpr int kFontHeight = 8;

// Width in pixels of the text: the advance of each of its characters.
int textWidth(std::string_view text);

// Draws the text with its top-left corner at (x, y) in the surface's draw mode; only ink pixels are
// drawn (the background shows through) and whatever falls outside the surface is clipped.
void drawText(Bitmap& surface, int x, int y, std::string_view text, Colour colour);

} // namespace quenmoor
