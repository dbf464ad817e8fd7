// The CSV exports of the spectrum, the harmonic series and the octave chart.

#include "data_page_fixture.h"
#include "quenmoor/analysis/number_format.h"
#include "quenmoor/viewer/data_page/csv_export.h"
#include "quenmoor/viewer/data_page/harmonic_series.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quenmoor {
namespace {

using quenmoor::test::spectrumWith;

// Splits text at each separator and keeps empty parts, so a trailing separator gives a final empty
// string: splitOn("a,,b,", ",") yields {"a", "", "b", ""}.
std::vector<std::string> splitOn(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos;
         start = end + separator.size())
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The CSV's rows split into fields; every line ends in CR LF, the last one too.
std::vector<std::vector<std::string>> rowsOf(const std::string& csv) {
    std::vector<std::string> lines = splitOn(csv, "\r\n");
    // A CSV that ends in CR LF splits into its lines plus one empty part, which is checked and
    // dropped; fields are then split on every comma, so no field here may hold one.
    EXPECT_EQ(lines.back(), "");
    lines.pop_back();
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : lines) rows.push_back(splitOn(line, ","));
    return rows;
}

// Reads the whole field with std::from_chars, which rounds correctly; leftover text or a range
// error fails the test, but the parsed value is still returned.
double parsed(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

// The parts probe round-tripping: 1e150 needs an exponent, -2.2250738585072014e-308 is the
// smallest normal magnitude, 4.9406564584124654e-324 the smallest subnormal, and nextafter(1, 2)
// differs from 1 in its last bit only.
TEST(SpectrumCsv, RowsNotesAndBitExactParts) {
    // Positions 225, 449 and 897 sit at 218.75, 437.5 and 875 Hz: A3, A4 and A5 for A4 = 437.5 Hz.
    const std::vector<Complex> spectrum =
        spectrumWith({{1, {0.1, -1.0 / 3}},
                      {225, {1e150, -2.2250738585072014e-308}},
                      {449, {std::nextafter(1.0, 2.0), 4.9406564584124654e-324}},
                      {897, {-3, 4}},
                      {460, {0, 1}}});
    const DerivedSpectra spectra = deriveBins(spectrum);
    const auto rows = rowsOf(spectrumCsv(spectra, 437.5));
    // One row per position 1..16384, that is bins 0..16383; positions from 16385 up are not
    // exported.
    ASSERT_EQ(rows.size(), 1u + 16384);
    EXPECT_EQ(rows[0], splitOn(kSpectrumCsvHeader, ","));
    for (std::size_t p = 1; p < rows.size(); ++p) {
        const auto& row = rows[p];
        ASSERT_EQ(row.size(), 9u) << p;
        EXPECT_EQ(row[0], std::to_string(p - 1)) << "bin k at k × BinWidth, as harmonics ROOTBIN counts";
        EXPECT_EQ(parsed(row[1]), (p - 1) * kBinWidth);
        // Bit patterns are compared rather than values, so a -0.0 printed as 0 fails here where a
        // plain double comparison would pass.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(parsed(row[2])), std::bit_cast<std::uint64_t>(spectrum[p].re))
            << p;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(parsed(row[3])), std::bit_cast<std::uint64_t>(spectrum[p].im))
            << p;
        // Magnitude, phase and per-cent share must parse back to exactly the derived values, so
        // these fields too carry round-trip precision.
        EXPECT_EQ(parsed(row[4]), spectra.magnitude[p]) << p;
        EXPECT_EQ(parsed(row[5]), spectra.phase[p]) << p;
        EXPECT_EQ(parsed(row[6]), spectra.fraction[p] * 100) << p;
    }
    // Position 1 is 0 Hz, which has no note, so note and cents stay empty.
    EXPECT_EQ(rows[1][7], "");
    EXPECT_EQ(rows[1][8], "");
    for (const auto& [p, note] : {std::pair{225, "A3"}, {449, "A4"}, {897, "A5"}}) {
        EXPECT_EQ(rows[p][7], note);
        EXPECT_EQ(rows[p][8], "0.0");
    }
    // 448.242 Hz lies between A4 and A#4, above A4; 436.5 Hz lies below it.
    EXPECT_EQ(rows[460][7], "A4");
    // Bin 459 × 0.9765625 = 448.2421875 Hz and 1200 · log2(448.242 / 437.5) ≈ 42.0; position 448
    // is a silent bin yet still gets its note and cents, 1200 · log2(436.523 / 437.5) ≈ −3.9.
    EXPECT_EQ(rows[460][8], "42.0");
    EXPECT_EQ(rows[448][8], "-3.9");
    EXPECT_EQ(rowsOf(spectrumCsv(spectra))[449][7], "A4"); // 437.5 Hz is still A4 for A4 = 440 Hz
    // 1200 · log2(437.5 / 440) ≈ −9.87, printed with one decimal.
    EXPECT_EQ(rowsOf(spectrumCsv(spectra))[449][8], "-9.9");
}

// Bin 1 at the peak (phase 0), the root bin 12 at half of it, bin 24 a tenth.
DerivedSpectra harmonicsFixture() {
    // Position p holds bin p − 1, so positions 2, 13 and 25 are bins 1, 12 and 24.
    return deriveBins(spectrumWith({{2, {0, 10}}, {13, {3, 4}}, {25, {-1, 0}}}));
}

TEST(HarmonicsCsv, AgreesWithTheTableOfHarmonicsTxt) {
    const DerivedSpectra spectra = harmonicsFixture();
    // Root 7 is a silent bin, and root 16383 has no multiple within the table.
    for (const int root : {12, 7, 16383}) {
        const auto table = splitOn(harmonicsFileBytes(spectra, root), "\r\n");
        const auto rows = rowsOf(harmonicsCsv(spectra, root));
        ASSERT_EQ(rows.size() + 3, table.size())
            << root; // the table's header is three lines, then "" at the end
        EXPECT_EQ(rows[0], splitOn(kHarmonicsCsvHeader, ","));
        for (std::size_t i = 1; i < rows.size(); ++i) {
            // CSV row i matches table line i + 2, since the table opens with three header lines
            // and the CSV with one.
            const std::string& line = table[i + 2];
            const auto& row = rows[i];
            ASSERT_EQ(row.size(), 7u);
            EXPECT_EQ(parsed(row[2]), std::stoi(row[1]) * kBinWidth);
            // Table characters 7..18 hold the frequency right-aligned in 12 places, so the CSV's
            // Hz rounded to six decimals must rebuild that field exactly.
            EXPECT_EQ(line.substr(7, 12),
                      std::string(12 - FormatNumber(parsed(row[2]), "0.000000").size(), ' ') +
                          FormatNumber(parsed(row[2]), "0.000000"));
            // Characters 48..57 hold the share of the peak; the CSV may carry more digits, but
            // rounding them to six decimals must give the table's text.
            EXPECT_EQ(FormatNumber(parsed(row[3]), "0.000000"),
                      line.substr(48, 10).substr(line.substr(48, 10).find_first_not_of(' ')));
            // Characters 62..65 hold the bin's own phase in whole degrees.
            EXPECT_EQ(std::stoi(line.substr(62, 4)), parsed(row[4]));
        }
    }
    const auto rows = rowsOf(harmonicsCsv(spectra, 12));
    // Below the root the ratio reads 1/n; rows 1..5 are n = 12, 6, 4, 3 and 2, the divisors of 12.
    EXPECT_EQ(rows[1][0], "1/12");
    EXPECT_EQ(rows[5][0], "1/2");
    EXPECT_EQ(rows[6][0], "1");
    EXPECT_EQ(rows[6][1], "12");
    EXPECT_EQ(rows[7][0], "2");
    // Bin 24 has magnitude 1, 10 % of the peak 10, printed without decimals; its negative real
    // part puts it at 270°.
    EXPECT_EQ(rows[7][3], "10");
    EXPECT_EQ(rows[7][4], "270");
    // Root 0 lists no harmonics, only the header.
    EXPECT_EQ(rowsOf(harmonicsCsv(spectra, 0)).size(), 1u);
}

// The harmonics of a low sung pitch between bins: harmonic n sits at the bin nearest n × hz, where
// n times the root's bin would drift off the upper harmonics.
TEST(HarmonicsCsv, OfASungPitchFollowsItsHarmonics) {
    const DerivedSpectra spectra = harmonicsFixture();
    const double hz = 66.56; // bin 68.16
    const auto rows = rowsOf(sungPitchHarmonicsCsv(spectra, hz));
    ASSERT_EQ(rows.size(), 1u + 128);
    for (std::size_t n = 1; n < rows.size(); ++n) {
        EXPECT_EQ(rows[n][0], std::to_string(n));
        // Each harmonic rounds its own frequency to a bin, so the rounding of the root does not
        // grow with n.
        EXPECT_EQ(std::stoi(rows[n][1]), std::lround(n * hz / kBinWidth)) << n;
    }
    // 20 × 66.56 / 0.9765625 ≈ 1363.1, which rounds to 1363.
    EXPECT_EQ(rows[20][1], "1363"); // not 20 × 68 = 1360
    EXPECT_EQ(rowsOf(sungPitchHarmonicsCsv(spectra, 0)).size(), 1u);
}

TEST(OctaveChartCsv, CellsAndTotalsAreTheCharts) {
    const std::vector<Complex> spectrum = spectrumWith(
        {{2, {0, 10}}, {13, {3, 4}}, {14, {0.001, 0}}, {25, {-1, 0}}, {450, {2, -2}}, {900, {0, 0.00001}}});
    const OctaveChart chart = DrawOctaveChart(chartSourceOf(deriveBins(spectrum)), kBinWidth, {});
    const auto rows = rowsOf(octaveChartCsv(chart));
    // 12 pitch classes × 14 octave rows of cells, then 14 row totals and 12 column totals.
    ASSERT_EQ(rows.size(), 1u + 12 * 14 + 14 + 12);
    EXPECT_EQ(rows[0], splitOn(kOctaveChartCsvHeader, ","));
    std::size_t printed = 0;
    for (int o = 0; o < kChartOctaves; ++o) {
        for (int s = 0; s < kChartClasses; ++s) {
            // Cells run octave row by octave row with the pitch class fastest, hence 1 + o × 12 +
            // s.
            const auto& row = rows[1 + o * 12 + s];
            ASSERT_EQ(row.size(), 6u);
            EXPECT_EQ(std::stoi(row[1]), o - 4) << "row 8 holds octave 4, middle C's";
            for (int c = 0; c < 3; ++c) EXPECT_EQ(parsed(row[2 + c]), chart.cells(s, o, c));
            // Only printed cells carry a phase field, and they must appear in the order of
            // chart.printedCells, which the running index checks.
            if (!row[5].empty()) {
                ASSERT_LT(printed, chart.printedCells.size());
                const PrintedCell& cell = chart.printedCells[printed++];
                EXPECT_EQ(cell.pitchClass, s);
                EXPECT_EQ(cell.octave, o);
                EXPECT_EQ(FormatNumber(parsed(row[5]), "0°"), cell.phase);
                EXPECT_EQ(FormatNumber(parsed(row[2]), "0.000000"), cell.value);
            }
        }
    }
    EXPECT_EQ(printed, chart.printedCells.size());
    // At least four printed cells, so the order check is not vacuous.
    EXPECT_GE(printed, 4u);
    for (int o = 0; o < kChartOctaves; ++o) {
        // Row totals follow the 168 cell rows, with "total" in the pitch-class field and the
        // octave number beside it.
        const auto& row = rows[1 + 12 * 14 + o];
        EXPECT_EQ(row[0], "total");
        EXPECT_EQ(std::stoi(row[1]), o - 4);
        EXPECT_EQ(FormatNumber(parsed(row[2]), "0.000000"), chart.rowTotals[o]) << o;
    }
    for (int s = 0; s < kChartClasses; ++s) {
        // Column totals come last, with "total" in the octave field instead.
        const auto& row = rows[1 + 12 * 14 + 14 + s];
        EXPECT_EQ(row[1], "total");
        EXPECT_EQ(FormatNumber(parsed(row[2]), "0.000000"), chart.columnTotals[s]) << s;
    }
}

} // namespace
} // namespace quenmoor
