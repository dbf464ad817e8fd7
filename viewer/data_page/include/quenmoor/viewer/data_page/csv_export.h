#pragma once

#include "quenmoor/analysis/note_names.h"
#include "quenmoor/viewer/data_page/derived_spectra.h"
#include "quenmoor/viewer/data_page/octave_chart.h"

#include <string>

namespace quenmoor {

// The data page's numbers as CSV for spreadsheets and scripts: ASCII, a header row, lines ended by
// CR LF, numbers in the C locale whatever the user's locale. Numbers are written in the shortest form
// that reads back to the same double, except where a column says otherwise.

// The header row of the spectrum CSV (without its line end).
extern const char* const kSpectrumCsvHeader;

// One row per bin k = 0..16383 (array position k + 1): k, its frequency k × BinWidth, re, im and magnitude
// with 17 significant digits (they read back bit for bit), the phase in whole degrees, the share of the peak
// in per cent, and the nearest note with its cents for the reference pitch (both empty at 0 Hz).
std::string spectrumCsv(const DerivedSpectra& spectra, double referencePitch = kDefaultReferencePitch);

// The header row of the harmonic series CSV.
extern const char* const kHarmonicsCsvHeader;

// The rows of harmonics.txt for a root bin, unformatted: harmonic ("1/3" for a subharmonic, "1" for
// the root, "2" for the first overtone), the bin as the root bin counts it, its frequency, share of the
// peak, phase and note. Only the header for a root below 1.
std::string harmonicsCsv(const DerivedSpectra& spectra, int rootBin,
                         double referencePitch = kDefaultReferencePitch);
// The same for the harmonics of a sung pitch (sungPitchRows): harmonic n at the bin nearest n × hz.
std::string sungPitchHarmonicsCsv(const DerivedSpectra& spectra, double hz,
                                  double referencePitch = kDefaultReferencePitch);

// The header row of the octave chart CSV.
extern const char* const kOctaveChartCsvHeader;

// The octave chart's cells and totals: one row per pitch class and octave (magnitude, imaginary and
// real sums as shares of the peak, the cell's phase), then a row per octave total (pitch class
// "total") and per pitch class total (octave "total"), the values the chart prints before formatting.
// Octaves are named as musicians name them: C4 is middle C, its row the chart's " 0".
std::string octaveChartCsv(const OctaveChart& chart);
// The same for the chart the derived arrays give: what the chart view's menu and quenmoor-cli export
// write (the cells and totals do not depend on the strip the fundamental line quotes).
std::string octaveChartCsv(const DerivedSpectra& spectra, double referencePitch = kDefaultReferencePitch);

} // namespace quenmoor
