/*
 * Builds the CSV exports of the spectrum, the harmonic series and the octave chart. Each export
 * starts with its header line, and every line ends in CR LF. Numbers are written by std::to_chars,
 * so they do not depend on the locale. Notes come from nearestNote and centsText, and a frequency
 * with no note leaves both columns empty. The second octaveChartCsv draws the chart from the
 * derived spectra and then exports it like the first.
 */
#include "quenmoor/viewer/data_page/csv_export.h"

#include "quenmoor/viewer/data_page/harmonic_series.h"

#include <array>
#include <charconv>
#include <optional>

namespace quenmoor {

namespace {

constexpr std::array<const char*, kChartClasses> kPitchClasses{"C",  "C#", "D",  "D#", "E",  "F",
                                                               "F#", "G",  "G#", "A",  "A#", "B"};

// The shortest text that reads back to the same value, in the C locale.
void appendNumber(std::string& line, double value) {
    char buffer[64];
    // to_chars writes no terminator; the returned ptr marks the end of the text, so append takes
    // exactly the characters written.
    line.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// 17 significant digits: enough for any double to read back exactly, in every reader.
void appendExact(std::string& line, double value) {
    char buffer[64];
    line.append(buffer,
                std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17).ptr);
}

void appendNote(std::string& line, double hz, double referencePitch) {
    const std::optional<NoteReading> note = nearestNote(hz, referencePitch);
    // Bin 0 is at 0 Hz and has no note, yet it still gets the comma, so its line keeps the note
    // and cents columns, both empty.
    if (!note) {
        line += ',';
        return;
    }
    line += note->name;
    line += ',';
    line += centsText(note->cents);
}

} // namespace

const char* const kSpectrumCsvHeader = "bin,hz,re,im,magnitude,phase_deg,percent_of_peak,note,cents";
const char* const kHarmonicsCsvHeader = "harmonic,bin,hz,percent_of_peak,phase_deg,note,cents";
const char* const kOctaveChartCsvHeader = "pitch_class,octave,magnitude,imaginary,real,phase_deg";

std::string spectrumCsv(const DerivedSpectra& spectra, double referencePitch) {
    std::string csv = std::string(kSpectrumCsvHeader) + "\r\n";
    // About 110 characters per line, reserved so the string is not grown again line by line.
    csv.reserve(static_cast<std::size_t>(kPageBins) * 110);
    std::string line;
    // Position p of the derived arrays holds bin p − 1, so p = 1 is 0 Hz and p = 3 is 2 ×
    // kBinWidth Hz.
    for (int p = 1; p <= kPageBins; ++p) {
        const double hz = (p - 1) * kBinWidth;
        line.clear();
        line += std::to_string(p - 1); // bin k at k × BinWidth, as every bin number the program takes
        line += ',';
        appendNumber(line, hz);
        line += ',';
        appendExact(line, spectra.spectrum[p].re);
        line += ',';
        appendExact(line, spectra.spectrum[p].im);
        line += ',';
        appendExact(line, spectra.magnitude[p]);
        line += ',';
        appendNumber(line, spectra.phase[p]);
        line += ',';
        appendNumber(line, spectra.fraction[p] * 100);
        line += ',';
        appendNote(line, hz, referencePitch);
        line += "\r\n";
        csv += line;
    }
    return csv;
}

namespace {

std::string harmonicsCsvOf(const std::vector<HarmonicRow>& rows, double referencePitch) {
    std::string csv = std::string(kHarmonicsCsvHeader) + "\r\n";
    for (const HarmonicRow& h : rows) {
        // A subharmonic's ratio reads "1/n": with root bin 12, the row for bin 4 has ratio 3 and
        // reads "1/3".
        std::string line = h.subharmonic ? "1/" + std::to_string(h.ratio) : std::to_string(h.ratio);
        line += ',' + std::to_string(h.bin) + ',';
        appendNumber(line, h.hz);
        line += ',';
        appendNumber(line, h.percentOfPeak);
        line += ',';
        appendNumber(line, h.phase);
        line += ',';
        appendNote(line, h.hz, referencePitch);
        csv += line + "\r\n";
    }
    return csv;
}

} // namespace

std::string harmonicsCsv(const DerivedSpectra& spectra, int rootBin, double referencePitch) {
    return harmonicsCsvOf(harmonicRows(spectra, rootBin), referencePitch);
}

std::string sungPitchHarmonicsCsv(const DerivedSpectra& spectra, double hz, double referencePitch) {
    return harmonicsCsvOf(sungPitchRows(spectra, hz), referencePitch);
}

std::string octaveChartCsv(const OctaveChart& chart) {
    const ChartCells& cells = chart.cells;
    // Only a printed cell has a phase; the others leave that column empty.
    std::array<std::array<bool, kChartClasses>, kChartOctaves> printed{};
    // Cells outside the 12 × 14 grid are skipped, so indexing printed stays in range.
    for (const PrintedCell& cell : chart.printedCells)
        if (cell.pitchClass < kChartClasses && cell.octave < kChartOctaves)
            printed[cell.octave][cell.pitchClass] = true;
    std::string csv = std::string(kOctaveChartCsvHeader) + "\r\n";
    for (int o = 0; o < kChartOctaves; ++o) {
        for (int s = 0; s < kChartClasses; ++s) {
            // The label turns row o into octave o − 4: row 8 gives 4 (C4..B4), row 0 gives −4 and
            // row 13 gives 9.
            std::string line = std::string(kPitchClasses[s]) + ',' + std::to_string(o - kMiddleOctaveRow + 4);
            // Components 0, 1 and 2 are the summed magnitude, imaginary and real parts, the order
            // of the header.
            for (int c = 0; c < 3; ++c) {
                line += ',';
                appendNumber(line, cells(s, o, c));
            }
            line += ',';
            if (printed[o][s]) appendNumber(line, cells(s, o, 3));
            csv += line + "\r\n";
        }
    }
    // The totals sum the printed magnitudes; they have no parts or phase of their own.
    for (int o = 0; o < kChartOctaves; ++o) {
        // Component 4 of column kChartClasses holds the row total. The trailing ",,," fills the
        // imaginary, real and phase columns so the line keeps six fields.
        std::string line = "total," + std::to_string(o - kMiddleOctaveRow + 4) + ',';
        appendNumber(line, cells(kChartClasses, o, 4));
        csv += line + ",,,\r\n";
    }
    for (int s = 0; s < kChartClasses; ++s) {
        std::string line = std::string(kPitchClasses[s]) + ",total,";
        // Row kChartOctaves of component 4 holds the column total of pitch class s.
        appendNumber(line, cells(s, kChartOctaves, 4));
        csv += line + ",,,\r\n";
    }
    return csv;
}

std::string octaveChartCsv(const DerivedSpectra& spectra, double referencePitch) {
    // The export reads only the drawn chart's cells and printed cells.
    return octaveChartCsv(DrawOctaveChart(chartSourceOf(spectra, referencePitch), kBinWidth, {}));
}

} // namespace quenmoor
