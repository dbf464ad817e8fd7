/*
 * Builds the harmonic series of a root bin. It first adds a subharmonic row for each divisor below
 * the root, then a row for each multiple up to 128 times the root or below the last page bin. Rows
 * become the fixed-width Windows-1252 table written to file, and a separate note column, captions
 * and a CR LF splitter turn the file's bytes into UTF-8 lines for the window. sungPitchRows builds
 * the same rows from a frequency rather than a bin.
 */
#include "quenmoor/viewer/data_page/harmonic_series.h"

#include "quenmoor/analysis/number_format.h"
#include "quenmoor/platform/files.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

namespace quenmoor {

namespace {

// The degree sign in Windows-1252 (the division sign of the ratios is F7).
const char* const kDegree = "\xB0";
// rightOf relies on this padding, so a field may be at most 32 characters wider than its text; the
// widest used is 12.
const std::string kPad(32, ' ');

constexpr int kHighestRatio = 128;

// The rightmost n characters of the text padded on the left: right-aligns, and a value wider than
// its field keeps only its rightmost characters.
std::string rightOf(const std::string& text, std::size_t n) {
    const std::string padded = kPad + text;
    // rightOf("12.5", 6) gives "  12.5", and rightOf("1234567", 3) gives "567".
    return padded.substr(padded.size() - n);
}

// A ratio field: the prefix, then the first five characters of the ratio's number text.
std::string ratioField(const char* prefix, int ratio) {
    std::string field = prefix;
    // Two prefix characters plus five give the same seven characters as "Root ->": ratio 3 reads
    // "fx3    ".
    field += (NumberText(ratio) + kPad).substr(0, 5);
    return field;
}

double magnitudeAt(const DerivedSpectra& s, int position) {
    return position >= 0 && position < kBinArraySize ? s.magnitude[position] : 0;
}

// One table row, 84 characters and CR LF.
std::string row(const HarmonicRow& h) {
    // Ratio 1 only comes from the multiples loop at the root itself, since every subharmonic ratio
    // is at least 2.
    const std::string ratio = h.ratio == 1    ? std::string("Root ->")
                              : h.subharmonic ? ratioField("f\xF7", h.ratio)
                                              : ratioField("fx", h.ratio);
    const std::string degrees = std::string(kDegree) + "    ";
    std::string line = ratio;
    line += rightOf(FormatNumber(h.hz, "0.000000"), 12);
    line += "Hz    ";
    line += rightOf(FormatNumber(h.relativeMagnitude, "0.000000"), 10);
    line += "%   ";
    line += rightOf(FormatNumber(h.relativePhase, "0"), 4);
    line += degrees;
    line += rightOf(FormatNumber(h.percentOfPeak, "0.000000"), 10);
    line += "%   ";
    line += rightOf(FormatNumber(h.phase, "0"), 4);
    line += degrees;
    line += h.realPositive ? '+' : '-';
    line += rightOf(FormatNumber(h.realShare, "0"), 3);
    line += "%   ";
    line += h.imagPositive ? '+' : '-';
    line += rightOf(FormatNumber(h.imagShare, "0"), 3);
    line += "%\r\n";
    return line;
}

HarmonicRow harmonicRow(const DerivedSpectra& s, int root, int k, int ratio, bool subharmonic) {
    // Bin k sits at position k + 1 of the derived arrays, and the root likewise.
    const int p = k + 1;
    const int rootPosition = root + 1;
    HarmonicRow h;
    h.ratio = ratio;
    h.subharmonic = subharmonic;
    h.bin = k;
    h.hz = k * kBinWidth;
    // A silent root or bin has no proportion to show: such fields read 0 rather than 0 / 0.
    const double rootMagnitude = magnitudeAt(s, rootPosition);
    h.relativeMagnitude = rootMagnitude > 0 ? s.magnitude[p] / rootMagnitude * 100 : 0;
    const double rootPhase = rootPosition < kBinArraySize ? s.phase[rootPosition] : 0;
    // Both phases are whole degrees in 0..359, so the sum stays between 91 and 809 and fmod gives
    // 0..359. Bin 10° over a root at 200° gives 260.
    h.relativePhase = std::fmod(std::nearbyint(s.phase[p] - rootPhase + 90 + 360), 360);
    h.percentOfPeak = s.fraction[p] * 100;
    h.phase = s.phase[p];
    const double r = s.realFraction(p);
    const double m = s.imagFraction(p);
    const double both = std::fabs(r) + std::fabs(m);
    // The shares split |r| + |m|: r = 0.3 and m = −0.1 give 75% real and 25% imaginary, with
    // imagPositive false.
    h.realShare = both > 0 ? std::fabs(r) / both * 100 : 0;
    h.imagShare = both > 0 ? std::fabs(m) / both * 100 : 0;
    // A zero part counts as positive and prints '+'.
    h.realPositive = r >= 0;
    h.imagPositive = m >= 0;
    return h;
}

// Unicode code points of the bytes 80..9F of Windows-1252; 0 where the code page has no character.
constexpr char16_t kHighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes at most three bytes, enough for every code point below U+10000, which covers all values
// this file passes.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Only bytes 80..9F differ from their code points; ASCII and A0..FF map to the same value.
        if (b >= 0x80 && b < 0xA0) {
            // An undefined byte shows as the replacement character.
            appendUtf8(out, kHighControls[b - 0x80] ? kHighControls[b - 0x80] : 0xFFFD);
        } else {
            appendUtf8(out, b);
        }
    }
    return out;
}

} // namespace

const char* const kHarmonicsHeader[3] = {
    "   Harmonic Series         Relative to Root      Absolute to Origin       Complex   ",
    "Ratio       Frequency     Magnitude    Phase     Magnitude    Phase    Real%   Imag%",
    "---------------------     ------------------     ------------------    -------------",
};

std::vector<HarmonicRow> harmonicRows(const DerivedSpectra& spectra, int rootBin) {
    std::vector<HarmonicRow> rows;
    if (rootBin < 1) return rows;
    // For root 12 the divisors 1, 2, 3, 4 and 6 give the subharmonic rows f÷12, f÷6, f÷4, f÷3 and
    // f÷2, highest ratio first.
    for (int i = 1; i < rootBin; ++i)
        if (rootBin % i == 0) rows.push_back(harmonicRow(spectra, rootBin, i, rootBin / i, true));
    // Every i here is a multiple of the root, so the whole-number division is exact.
    for (int i = rootBin; i / rootBin <= kHighestRatio && i < kPageBins; i += rootBin)
        rows.push_back(harmonicRow(spectra, rootBin, i, i / rootBin, false));
    return rows;
}

std::vector<HarmonicRow> sungPitchRows(const DerivedSpectra& spectra, double hz) {
    std::vector<HarmonicRow> rows;
    // Rounds to the nearest bin.
    const auto binNear = [](double f) { return static_cast<int>(std::lround(f / kBinWidth)); };
    // !(hz > 0) also rejects NaN, and a frequency under half a bin has no root.
    if (!(hz > 0) || binNear(hz) < 1) return rows;
    // Each harmonic takes the bin nearest n × hz, so its bin is not always n times the root's: 100
    // Hz gives root bin 102 but second harmonic bin 205.
    for (int n = 1; n <= kHighestRatio && binNear(n * hz) < kPageBins; ++n)
        rows.push_back(harmonicRow(spectra, binNear(hz), binNear(n * hz), n, false));
    return rows;
}

std::string harmonicsFileBytes(const DerivedSpectra& spectra, int rootBin) {
    // Without a root the file would hold nothing, not even the header.
    if (rootBin < 1) return {};
    std::string bytes;
    for (const char* line : kHarmonicsHeader) bytes += std::string(line) + "\r\n";
    for (const HarmonicRow& h : harmonicRows(spectra, rootBin)) bytes += row(h);
    return bytes;
}

std::vector<std::string> harmonicsNoteColumn(const DerivedSpectra& spectra, int rootBin,
                                             double referencePitch) {
    std::vector<std::string> lines = {"  Nearest  ", "Note  Cents", "-----------"};
    for (const HarmonicRow& h : harmonicRows(spectra, rootBin)) {
        const std::optional<NoteReading> note = nearestNote(h.hz, referencePitch);
        if (!note) {
            // A blank of the column's width keeps this line level with its table row.
            lines.emplace_back(kNoteColumnWidth, ' ');
            continue;
        }
        // Only a positive offset gets "+"; centsText supplies the "-", and zero gets no sign.
        std::string cents = note->cents > 0 ? "+" : "";
        cents += centsText(note->cents);
        // Name padded or cut to four characters, a space, then the cents right-aligned in six:
        // eleven characters, the width of the header.
        lines.push_back((note->name + kPad).substr(0, 4) + ' ' + rightOf(cents, 6));
    }
    return lines;
}

double RootFrequency(int rootBin) {
    return rootBin * kBinWidth;
}

std::string harmonicsCaption(int rootBin) {
    return " Harmonic Series for " + FormatNumber(RootFrequency(rootBin), "0.000000") + "Hz";
}

std::string harmonicsCaption(int rootBin, double referencePitch) {
    const std::optional<NoteReading> note = nearestNote(RootFrequency(rootBin), referencePitch);
    // The separator is a UTF-8 middle dot, so this caption is UTF-8, unlike the Windows-1252 file
    // bytes.
    return note ? harmonicsCaption(rootBin) + " \xC2\xB7 " + noteText(*note) : harmonicsCaption(rootBin);
}

bool Harmonics(const DerivedSpectra& spectra, int rootBin, const std::filesystem::path& file) {
    if (rootBin < 1) return false;
    const std::string bytes = harmonicsFileBytes(spectra, rootBin);
    writeWholeFile(file, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    return true;
}

std::vector<std::string> harmonicsWindowLines(const std::string& fileBytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits on CR LF; a final piece without CR LF still becomes a line, and a trailing CR LF adds
    // no empty line.
    while (start < fileBytes.size()) {
        std::size_t end = fileBytes.find("\r\n", start);
        if (end == std::string::npos) end = fileBytes.size();
        lines.push_back(windows1252ToUtf8(std::string_view(fileBytes).substr(start, end - start)));
        start = end + 2;
    }
    return lines;
}

} // namespace quenmoor
