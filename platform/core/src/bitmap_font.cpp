/*
 * Draws text in a fixed bitmap font and measures it. Each glyph is written in source as a string
 * of X and dot characters, and on first use glyphFor packs the printable ASCII drawings and the
 * degree sign into bit rows kept for the program's life. textWidth and drawText both walk the
 * string with nextCharacter, one UTF-8 character at a time, and step kFontAdvance per character,
 * so a measured width always equals the width drawn, malformed bytes included. drawText only sets
 * ink pixels and leaves the rest of the surface as it was.
 */
#include "quenmoor/platform/bitmap_font.h"

#include <array>
#include <cstdint>

namespace quenmoor {

namespace {

// A glyph as written in source; kDrawings holds the printable ASCII characters and then the degree
// sign, which glyphFor expects to stay the last entry.
struct GlyphDrawing {
    char32_t code;
    const char* rows; // 8 rows of 5 pixels, top row first, X for ink
};

// Bold strokes: vertical strokes two pixels wide wherever the 5-pixel cell allows it.
// clang-format off
constexpr GlyphDrawing kDrawings[] = {
    {U' ',  "....." "....." "....." "....." "....." "....." "....." "....."},
    {U'!',  ".XX.." ".XX.." ".XX.." ".XX.." ".XX.." "....." ".XX.." "....."},
    {U'"',  "XX.XX" "XX.XX" "X..X." "....." "....." "....." "....." "....."},
    {U'#',  ".X.X." ".X.X." "XXXXX" ".X.X." "XXXXX" ".X.X." ".X.X." "....."},
    {U'$',  "..X.." ".XXXX" "X.X.." ".XXX." "..X.X" "XXXX." "..X.." "....."},
    {U'%',  "XX..." "XX..X" "...XX" "..XX." ".XX.." "XX.XX" "X..XX" "....."},
    {U'&',  ".XX.." "X..X." "X.X.." ".X..." "X.X.X" "X..X." ".XX.X" "....."},
    {U'\'', ".XX.." ".XX.." ".X..." "....." "....." "....." "....." "....."},
    {U'(',  "..XX." ".XX.." "XX..." "XX..." "XX..." ".XX.." "..XX." "....."},
    {U')',  ".XX.." "..XX." "...XX" "...XX" "...XX" "..XX." ".XX.." "....."},
    {U'*',  "....." "X.X.X" ".XXX." "XXXXX" ".XXX." "X.X.X" "....." "....."},
    {U'+',  "....." "..X.." "..X.." "XXXXX" "..X.." "..X.." "....." "....."},
    {U',',  "....." "....." "....." "....." "....." ".XX.." ".XX.." "XX..."},
    {U'-',  "....." "....." "....." "XXXXX" "....." "....." "....." "....."},
    {U'.',  "....." "....." "....." "....." "....." ".XX.." ".XX.." "....."},
    {U'/',  "...XX" "...XX" "..XX." "..X.." ".XX.." "XX..." "XX..." "....."},
    {U'0',  ".XXX." "XX.XX" "XX.XX" "XX.XX" "XX.XX" "XX.XX" ".XXX." "....."},
    {U'1',  "..XX." ".XXX." "..XX." "..XX." "..XX." "..XX." ".XXXX" "....."},
    {U'2',  ".XXX." "XX.XX" "...XX" "..XX." ".XX.." "XX..." "XXXXX" "....."},
    {U'3',  "XXXX." "...XX" "...XX" ".XXX." "...XX" "...XX" "XXXX." "....."},
    {U'4',  "...XX" "..XXX" ".X.XX" "X..XX" "XXXXX" "...XX" "...XX" "....."},
    {U'5',  "XXXXX" "XX..." "XXXX." "...XX" "...XX" "XX.XX" ".XXX." "....."},
    {U'6',  "..XX." ".XX.." "XX..." "XXXX." "XX.XX" "XX.XX" ".XXX." "....."},
    {U'7',  "XXXXX" "...XX" "..XX." "..XX." ".XX.." ".XX.." ".XX.." "....."},
    {U'8',  ".XXX." "XX.XX" "XX.XX" ".XXX." "XX.XX" "XX.XX" ".XXX." "....."},
    {U'9',  ".XXX." "XX.XX" "XX.XX" ".XXXX" "...XX" "..XX." ".XX.." "....."},
    {U':',  "....." ".XX.." ".XX.." "....." ".XX.." ".XX.." "....." "....."},
    {U';',  "....." ".XX.." ".XX.." "....." ".XX.." ".XX.." "XX..." "....."},
    {U'<',  "...XX" "..XX." ".XX.." "XX..." ".XX.." "..XX." "...XX" "....."},
    {U'=',  "....." "....." "XXXXX" "....." "XXXXX" "....." "....." "....."},
    {U'>',  "XX..." ".XX.." "..XX." "...XX" "..XX." ".XX.." "XX..." "....."},
    {U'?',  ".XXX." "XX.XX" "...XX" "..XX." ".XX.." "....." ".XX.." "....."},
    {U'@',  ".XXX." "X...X" "X.XXX" "X.X.X" "X.XXX" "X...." ".XXXX" "....."},
    {U'A',  ".XXX." "XX.XX" "XX.XX" "XXXXX" "XX.XX" "XX.XX" "XX.XX" "....."},
    {U'B',  "XXXX." "XX.XX" "XX.XX" "XXXX." "XX.XX" "XX.XX" "XXXX." "....."},
    {U'C',  ".XXXX" "XX..." "XX..." "XX..." "XX..." "XX..." ".XXXX" "....."},
    {U'D',  "XXXX." "XX.XX" "XX.XX" "XX.XX" "XX.XX" "XX.XX" "XXXX." "....."},
    {U'E',  "XXXXX" "XX..." "XX..." "XXXX." "XX..." "XX..." "XXXXX" "....."},
    {U'F',  "XXXXX" "XX..." "XX..." "XXXX." "XX..." "XX..." "XX..." "....."},
    {U'G',  ".XXXX" "XX..." "XX..." "XX.XX" "XX.XX" "XX.XX" ".XXXX" "....."},
    {U'H',  "XX.XX" "XX.XX" "XX.XX" "XXXXX" "XX.XX" "XX.XX" "XX.XX" "....."},
    {U'I',  "XXXX." ".XX.." ".XX.." ".XX.." ".XX.." ".XX.." "XXXX." "....."},
    {U'J',  "..XXX" "...XX" "...XX" "...XX" "...XX" "XX.XX" ".XXX." "....."},
    {U'K',  "XX.XX" "XX.XX" "XXXX." "XXX.." "XXXX." "XX.XX" "XX.XX" "....."},
    {U'L',  "XX..." "XX..." "XX..." "XX..." "XX..." "XX..." "XXXXX" "....."},
    {U'M',  "X...X" "XX.XX" "XXXXX" "X.X.X" "X...X" "X...X" "X...X" "....."},
    {U'N',  "XX..X" "XXX.X" "XXX.X" "XX.XX" "XX.XX" "XX..X" "XX..X" "....."},
    {U'O',  ".XXX." "XX.XX" "X...X" "X...X" "X...X" "XX.XX" ".XXX." "....."},
    {U'P',  "XXXX." "XX.XX" "XX.XX" "XXXX." "XX..." "XX..." "XX..." "....."},
    {U'Q',  ".XXX." "XX.XX" "XX.XX" "XX.XX" "XX.XX" "XX.X." ".XX.X" "....."},
    {U'R',  "XXXX." "XX.XX" "XX.XX" "XXXX." "XX.X." "XX.XX" "XX.XX" "....."},
    {U'S',  ".XXXX" "XX..." "XX..." ".XXX." "...XX" "...XX" "XXXX." "....."},
    {U'T',  "XXXXX" ".XX.." ".XX.." ".XX.." ".XX.." ".XX.." ".XX.." "....."},
    {U'U',  "XX.XX" "XX.XX" "XX.XX" "XX.XX" "XX.XX" "XX.XX" ".XXX." "....."},
    {U'V',  "XX.XX" "XX.XX" "XX.XX" "XX.XX" "XX.XX" ".XXX." "..X.." "....."},
    {U'W',  "X...X" "X...X" "X...X" "X.X.X" "XXXXX" "XX.XX" "X...X" "....."},
    {U'X',  "XX.XX" "XX.XX" ".XXX." "..X.." ".XXX." "XX.XX" "XX.XX" "....."},
    {U'Y',  "XX.XX" "XX.XX" "XX.XX" ".XXX." ".XX.." ".XX.." ".XX.." "....."},
    {U'Z',  "XXXXX" "...XX" "..XX." ".XX.." "XX..." "XX..." "XXXXX" "....."},
    {U'[',  "XXXX." "XX..." "XX..." "XX..." "XX..." "XX..." "XXXX." "....."},
    {U'\\', "XX..." "XX..." ".XX.." "..X.." "..XX." "...XX" "...XX" "....."},
    {U']',  ".XXXX" "...XX" "...XX" "...XX" "...XX" "...XX" ".XXXX" "....."},
    {U'^',  "..X.." ".XXX." "XX.XX" "....." "....." "....." "....." "....."},
    {U'_',  "....." "....." "....." "....." "....." "....." "....." "XXXXX"},
    {U'`',  ".XX.." "..XX." "....." "....." "....." "....." "....." "....."},
    {U'a',  "....." "....." ".XXX." "...XX" ".XXXX" "XX.XX" ".XXXX" "....."},
    {U'b',  "XX..." "XX..." "XXXX." "XX.XX" "XX.XX" "XX.XX" "XXXX." "....."},
    {U'c',  "....." "....." ".XXXX" "XX..." "XX..." "XX..." ".XXXX" "....."},
    {U'd',  "...XX" "...XX" ".XXXX" "XX.XX" "XX.XX" "XX.XX" ".XXXX" "....."},
    {U'e',  "....." "....." ".XXX." "XX.XX" "XXXXX" "XX..." ".XXXX" "....."},
    {U'f',  "..XXX" ".XX.." "XXXX." ".XX.." ".XX.." ".XX.." ".XX.." "....."},
    {U'g',  "....." "....." ".XXXX" "XX.XX" "XX.XX" ".XXXX" "...XX" "XXXX."},
    {U'h',  "XX..." "XX..." "XXXX." "XX.XX" "XX.XX" "XX.XX" "XX.XX" "....."},
    {U'i',  ".XX.." "....." "XXX.." ".XX.." ".XX.." ".XX.." "XXXX." "....."},
    {U'j',  "...XX" "....." "..XXX" "...XX" "...XX" "...XX" "XX.XX" ".XXX."},
    {U'k',  "XX..." "XX..." "XX.XX" "XXXX." "XXX.." "XXXX." "XX.XX" "....."},
    {U'l',  "XXX.." ".XX.." ".XX.." ".XX.." ".XX.." ".XX.." "XXXX." "....."},
    {U'm',  "....." "....." "XXXX." "XXXXX" "X.X.X" "X.X.X" "X.X.X" "....."},
    {U'n',  "....." "....." "XXXX." "XX.XX" "XX.XX" "XX.XX" "XX.XX" "....."},
    {U'o',  "....." "....." ".XXX." "XX.XX" "XX.XX" "XX.XX" ".XXX." "....."},
    {U'p',  "....." "....." "XXXX." "XX.XX" "XX.XX" "XXXX." "XX..." "XX..."},
    {U'q',  "....." "....." ".XXXX" "XX.XX" "XX.XX" ".XXXX" "...XX" "...XX"},
    {U'r',  "....." "....." "XX.XX" "XXX.." "XX..." "XX..." "XX..." "....."},
    {U's',  "....." "....." ".XXXX" "XX..." ".XXX." "...XX" "XXXX." "....."},
    {U't',  ".XX.." ".XX.." "XXXX." ".XX.." ".XX.." ".XX.." "..XXX" "....."},
    {U'u',  "....." "....." "XX.XX" "XX.XX" "XX.XX" "XX.XX" ".XXXX" "....."},
    {U'v',  "....." "....." "XX.XX" "XX.XX" "XX.XX" ".XXX." "..X.." "....."},
    {U'w',  "....." "....." "X...X" "X.X.X" "X.X.X" "XXXXX" ".X.X." "....."},
    {U'x',  "....." "....." "XX.XX" ".XXX." "..X.." ".XXX." "XX.XX" "....."},
    {U'y',  "....." "....." "XX.XX" "XX.XX" "XX.XX" ".XXXX" "...XX" "XXXX."},
    {U'z',  "....." "....." "XXXXX" "..XX." ".XX.." "XX..." "XXXXX" "....."},
    {U'{',  "..XXX" ".XX.." ".XX.." "XX..." ".XX.." ".XX.." "..XXX" "....."},
    {U'|',  ".XX.." ".XX.." ".XX.." ".XX.." ".XX.." ".XX.." ".XX.." "....."},
    {U'}',  "XXX.." "..XX." "..XX." "...XX" "..XX." "..XX." "XXX.." "....."},
    {U'~',  "....." "....." ".XX.X" "X.XX." "....." "....." "....." "....."},
    {U'\u00B0', ".XX.." "X..X." "X..X." ".XX.." "....." "....." "....." "....."},
};
// Used for every code without a drawing of its own, including the U+FFFD that nextCharacter
// returns for malformed bytes.
constexpr const char* kUnknownDrawing = "XXXXX" "X...X" "X...X" "X...X" "X...X" "X...X" "XXXXX" ".....";
// clang-format on

// One glyph as bit rows, bit 0 for the leftmost column.
using Glyph = std::array<std::uint8_t, kFontHeight>;

// Packs a drawing into one byte per row, column x becoming bit x: the row "XX..." becomes 0x03 and
// ".XXX." becomes 0x0E, and the top three bits stay zero. rows must hold kFontHeight rows of 5
// characters.
constexpr Glyph toGlyph(const char* rows) {
    Glyph glyph{};
    for (int y = 0; y < kFontHeight; ++y)
        for (int x = 0; x < 5; ++x)
            if (rows[y * 5 + x] == 'X') glyph[y] = static_cast<std::uint8_t>(glyph[y] | (1 << x));
    return glyph;
}

// Codes 32 to 126 index a 128-entry table built once from kDrawings; control characters, 127 and
// any other code without a drawing get the unknown glyph. A printable code with no entry in
// kDrawings would come back blank rather than as the unknown glyph.
const Glyph& glyphFor(char32_t code) {
    // A function-local static is built on the first call, and C++ makes that initialisation
    // thread-safe.
    static const auto glyphs = [] {
        std::array<Glyph, 128> ascii{};
        // The degree sign is above 127 and is skipped here; it gets its own glyph below.
        for (const GlyphDrawing& d : kDrawings)
            if (d.code < 128) ascii[d.code] = toGlyph(d.rows);
        return ascii;
    }();
    // Takes the last drawing as the degree sign, so new drawings must go before it.
    static const Glyph degree = toGlyph(kDrawings[std::size(kDrawings) - 1].rows);
    static const Glyph unknown = toGlyph(kUnknownDrawing);
    if (code >= 32 && code <= 126) return glyphs[code];
    if (code == U'\u00B0') return degree;
    return unknown;
}

// Reads the next UTF-8 character; a malformed byte counts as one unknown character.
char32_t nextCharacter(std::string_view text, std::size_t& at) {
    // at must be below text.size() on entry; both callers check that before each call.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // Length from the lead byte's high bits: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4;
    // a continuation byte 10xxxxxx, or 0xF8 and above, gives 0 and is malformed.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 1) return text[at++];
    // A bad lead byte, or a sequence cut short by the end of the text, consumes one byte only, so
    // decoding resumes at the next byte.
    if (length == 0 || at + length > text.size()) {
        ++at;
        return 0xFFFD;
    }
    // Keeps the lead's payload bits: 0x7F >> 2 is 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For the degree sign C2 B0 this gives 0x02, and the loop makes (0x02 << 6) | 0x30 =
    // 0xB0.
    char32_t code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        // A non-continuation byte inside the sequence also consumes only the lead, so that byte is
        // read again as the start of the next character.
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return code;
}

} // namespace

// Width in pixels as drawText lays the text out: one kFontAdvance per decoded character, so "A°",
// three bytes, counts as two characters. Empty text is 0 wide.
int textWidth(std::string_view text) {
    int count = 0;
    // The loop's increment counts each character while nextCharacter moves at forward by 1 to 4
    // bytes.
    for (std::size_t at = 0; at < text.size(); ++count) nextCharacter(text, at);
    return count * kFontAdvance;
}

// Draws with the glyphs' top-left at x, y. Only ink bits call setPixel, so the background shows
// through, and the pen moves right by kFontAdvance whether or not the character has a drawing.
void drawText(Bitmap& surface, int x, int y, std::string_view text, Colour colour) {
    for (std::size_t at = 0; at < text.size(); x += kFontAdvance) {
        const Glyph& glyph = glyphFor(nextCharacter(text, at));
        for (int row = 0; row < kFontHeight; ++row)
            for (int column = 0; column < 5; ++column)
                if (glyph[row] & (1 << column)) surface.setPixel(x + column, y + row, colour);
    }
}

} // namespace quenmoor
