#pragma once

#include "quenmoor/analysis/colour.h"
#include "quenmoor/analysis/complex.h"
#include "quenmoor/analysis/spectrum_bins.h"
#include "quenmoor/platform/bitmap.h"
#include "quenmoor/viewer/data_page/chart_source.h"

#include <span>
#include <vector>

namespace quenmoor {

// The page looks at positions 1..16384 of the loaded spectrum: 0 Hz up to 15998.046875 Hz.
inline constexpr int kPageBins = kChartLastPosition;
// The per-bin arrays span positions 0..32768 like the loaded spectrum; only 1..16384 are written.
inline constexpr int kBinArraySize = 32769;

// The per-bin display arrays of the loaded voicing, indexed by array position p (bin p − 1).
struct DerivedSpectra {
    DerivedSpectra();

    std::vector<Complex> spectrum; // positions 0..16384 of the loaded spectrum, as read
    std::vector<double> magnitude; // BinMagnitude: sqrt(re² + im²)
    std::vector<double> fraction;  // BinMagnitude / PeakMagnitude; all 0 when the peak is 0
    std::vector<double> phase;     // BinPhase: whole degrees 0..359, clockwise from +imaginary
    std::vector<Colour> colour;    // BinColour: the phase turned back by 30° as a full hue
    double peakMagnitude = 0;      // PeakMagnitude: largest magnitude of positions 2..16384

    // The bin's real and imaginary parts over the peak; 0 when the peak is 0, so a silent voicing
    // plots nothing instead of dividing by zero.
    double realFraction(int p) const { return peakMagnitude > 0 ? spectrum[p].re / peakMagnitude : 0; }
    double imagFraction(int p) const { return peakMagnitude > 0 ? spectrum[p].im / peakMagnitude : 0; }
};

// Computes every array from positions 1..16384 of the loaded spectrum (positions 0..32768; a shorter
// span reads as zeros where it ends). The 0 Hz bin never counts as the peak.
DerivedSpectra deriveBins(std::span<const Complex> loadedSpectrum);

// The array position of the peak: the highest of positions 2..16384 whose magnitude equals it, or 0
// when the peak is 0 and no bin holds one.
int peakPosition(const DerivedSpectra& spectra);

// The arrays as the polar and chart views read them.
ChartSource chartSourceOf(const DerivedSpectra& spectra, double referencePitch = kDefaultReferencePitch);

} // namespace quenmoor
