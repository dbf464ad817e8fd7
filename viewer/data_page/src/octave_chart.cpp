/*
 * Builds the octave chart, a grid of twelve pitch-class columns by kChartOctaves rows. Each bin's
 * magnitude, imaginary and real parts, divided by the peak, are added into the cell of its nearest
 * note. DrawOctaveChart fills chart.cells in a first pass and reads them back to draw header
 * labels, grid lines, per-cell values with phase-coloured phase texts, a box around the
 * fundamental, and row and column totals. chartPlace maps a frequency to its cell. stripQuoteOf
 * takes the diesis and origin quoted in the fundamental line from row 4 of the strip table.
 */
#include "quenmoor/viewer/data_page/octave_chart.h"

#include "quenmoor/analysis/colour.h"
#include "quenmoor/analysis/number_format.h"
#include "quenmoor/viewer/data_page/polar_maps.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace quenmoor {

namespace {

constexpr Colour kWhite = rgb(255, 255, 255);
constexpr std::string_view kNoteNames = "  C  C#/Db  D  D#/Eb  E    F  F#/Gb  G  G#/Ab  A  A#/Bb  B  ";
constexpr std::string_view kIntervalNames = "Fund m2nd  2nd m3rd  3rd  4th m5th  5th m6th  6th m7th  7th ";
constexpr std::string_view kOctaveNames = "C-8C-7C-6C-5C-4C-3C-2C-1C 0C+1C+2C+3C+4C+5C+6";
constexpr const char* kCellPattern = "0.000000";

// Grid geometry: columns 56 px wide from x 58, rows 32 px high from y 32 with octave 13 on top.
constexpr int kLeft = 58;
constexpr int kTop = 32;
constexpr int kColumnWidth = 56;
constexpr int kRowHeight = 32;

int rowTop(int octave) {
    // Higher octaves sit higher: octave 13 starts at y 32 and octave 0 at y 32 + 32 × 13 = 448.
    return kTop + kRowHeight * (13 - octave);
}

std::string fundamentalLine(const ChartSource& source, int p, double binWidth, const StripQuote& strip) {
    // Bin position p stands for (p - 1) × binWidth Hz, so position 1 is 0 Hz.
    return "Fundamental: " + NumberText((p - 1) * binWidth) + "Hz, " + NumberText(source.phase[p]) + "°" +
           " - Diesis: " + NumberText(strip.diesis) + "%" + " - Origin: " + NumberText(strip.origin) + "%";
}

} // namespace

StripQuote stripQuoteOf(const StripTable& table) {
    return {table(1, 4), table(2, 4)};
}

ChartPlace chartPlace(double hz, double referencePitch) {
    const std::optional<NoteReading> note = nearestNote(hz, referencePitch);
    // A frequency with no note lands in class 0, row 0.
    if (!note) return {0, 0};
    // Octave 4 maps to kMiddleOctaveRow; notes beyond the chart are clamped into its first or last
    // row.
    return {note->pitchClass, std::clamp(note->octave - 4 + kMiddleOctaveRow, 0, kChartOctaves - 1)};
}

OctaveChart DrawOctaveChart(const ChartSource& source, double binWidth, const StripQuote& strip) {
    OctaveChart chart;
    ChartCells& cells = chart.cells;
    auto& texts = chart.drawing.texts;

    // A peak of 0 would make every share 0 / 0: the chart then shows its grid and zero totals only.
    const bool hasPeak = source.peak > 0;
    // Starting at 2 leaves out the 0 Hz bin.
    for (int p = 2; hasPeak && p <= kChartLastPosition; ++p) {
        const auto [s, o] = chartPlace((p - 1) * binWidth, source.referencePitch);
        // Layer 0 holds the magnitude share, 1 the imaginary part and 2 the real part; layers 3
        // and 4 are filled while drawing.
        cells(s, o, 0) += source.magnitude[p] / source.peak;
        cells(s, o, 1) += source.spectrum[p].im / source.peak;
        cells(s, o, 2) += source.spectrum[p].re / source.peak;
        // Of several bins equal to the peak, the highest names the fundamental.
        if (source.magnitude[p] == source.peak) {
            chart.fundamental = fundamentalLine(source, p, binWidth, strip);
            chart.fundamentalClass = s;
            chart.fundamentalOctave = o;
        }
    }
    // These are read only after the loop, so the interval labels count from the final
    // fundamental's column.
    const int fs = chart.fundamentalClass;
    const int fo = chart.fundamentalOctave;

    double largest = 0;
    for (int o = 0; o < kChartOctaves; ++o) {
        for (int s = 0; s < kChartClasses; ++s) {
            if (cells(s, o, 0) > largest) largest = cells(s, o, 0);
            if (o == 0) {
                // Adding 12 keeps the interval non-negative: with the fundamental on A (9), column
                // C (0) gives (0 - 9 + 12) % 12 = 3, "m3rd".
                const int k = (s - fs + 12) % 12;
                const double centre = 88 + kColumnWidth * s;
                // Each name and interval name is a fixed 5-character slice of its string, centred
                // over its column.
                texts.push_back({centre, 5, std::string(kNoteNames.substr(5 * s, 5)), kWhite,
                                 TextAnchor::CentreRoundedDown});
                texts.push_back({centre, 15, std::string(kIntervalNames.substr(5 * k, 5)), kWhite,
                                 TextAnchor::CentreRoundedDown});
            }
            if (s == 0)
                texts.push_back({34, rowTop(o) + 10, std::string(kOctaveNames.substr(3 * o + 1, 2)), kWhite,
                                 TextAnchor::Right});
        }
    }

    // There are one more line than rows and one more than columns, so every cell is boxed.
    for (int o = 0; o <= kChartOctaves; ++o)
        chart.drawing.lines.push_back(
            {kLeft, kTop + kRowHeight * o, 730, kTop + kRowHeight * o, kChartDarkGrey});
    for (int s = 0; s <= kChartClasses; ++s)
        chart.drawing.lines.push_back(
            {kLeft + kColumnWidth * s, kTop, kLeft + kColumnWidth * s, 481, kChartDarkGrey});

    for (int o = 0; o <= kChartOctaves; ++o) {
        for (int s = 0; s <= kChartClasses; ++s) {
            const double value = cells(s, o, 0);
            const std::string text = FormatNumber(value, kCellPattern);
            // A cell whose formatted text equals the pattern itself gets no text, phase or
            // printed-cell entry.
            if (text != kCellPattern) {
                // Brightness runs from 63 to 255 in proportion to the largest cell: the largest
                // cell gives 255 and half of it gives 159.
                const double v = value / largest * 192 + 63;
                const int grey = static_cast<int>(std::nearbyint(v));
                texts.push_back({87.0 + kColumnWidth * s, rowTop(o) + 4, text, rgb(grey, grey, grey),
                                 TextAnchor::Centre});
                // The phase comes from the real and imaginary sums and is stored in layer 3. Its
                // colour, with hue equal to the phase and lightness rising with brightness from
                // about 0.19 to 0.37, goes into layer 4.
                const int phase = phaseDegrees(cells(s, o, 2), cells(s, o, 1));
                cells(s, o, 3) = phase;
                const Colour colour = HslToRgb(phase, 1, 0.125 + v / 1024);
                cells(s, o, 4) = colour;
                const std::string phaseText = FormatNumber(phase, "0°");
                texts.push_back({88.0 + kColumnWidth * s, rowTop(o) + 17, phaseText, colour,
                                 TextAnchor::CentreRoundedDown});
                chart.printedCells.push_back({s, o, text, phaseText});
            }
            // Cells too small to print still count in the totals.
            cells(s, kChartOctaves, 4) += value;
            // Column totals collect in layer 4 of the extra row kChartOctaves, and row totals in
            // layer 4 of the extra column kChartClasses.
            cells(kChartClasses, o, 4) += value;
        }
    }

    // The box is drawn only when some bin matched the peak and named a fundamental.
    if (!chart.fundamental.empty())
        chart.drawing.rects.push_back({kLeft + kColumnWidth * fs, rowTop(fo), kLeft + kColumnWidth * (fs + 1),
                                       rowTop(fo) + kRowHeight, kWhite});

    for (int o = 0; o < kChartOctaves; ++o) {
        chart.rowTotals[o] = FormatNumber(cells(kChartClasses, o, 4), kCellPattern);
        texts.push_back({786, rowTop(o) + 10, chart.rowTotals[o], kWhite, TextAnchor::Right, true});
    }
    for (int s = 0; s < kChartClasses; ++s) {
        chart.columnTotals[s] = FormatNumber(cells(s, kChartOctaves, 4), kCellPattern);
        texts.push_back(
            {87.0 + kColumnWidth * s, 491, chart.columnTotals[s], kWhite, TextAnchor::Centre, true});
    }
    return chart;
}

} // namespace quenmoor
