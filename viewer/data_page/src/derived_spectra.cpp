/*
 * Turns a loaded spectrum into per-bin arrays: magnitude, whole-degree phase, a colour by phase
 * and a share of the peak. It also finds the peak's position and bundles the arrays as a chart
 * source. Arrays are read from position 1, bin 0, upward.
 */
#include "quenmoor/viewer/data_page/derived_spectra.h"

#include <algorithm>
#include <cmath>

namespace quenmoor {

DerivedSpectra::DerivedSpectra()
    : spectrum(kPageBins + 1), magnitude(kBinArraySize), fraction(kBinArraySize), phase(kBinArraySize),
      colour(kBinArraySize) {}

DerivedSpectra deriveBins(std::span<const Complex> loadedSpectrum) {
    DerivedSpectra d;
    // A longer spectrum is cut at kPageBins + 1 entries; a shorter one leaves the remaining
    // entries as the constructor made them.
    const std::size_t available = std::min<std::size_t>(loadedSpectrum.size(), kPageBins + 1);
    std::copy_n(loadedSpectrum.begin(), available, d.spectrum.begin());

    for (int p = 1; p <= kPageBins; ++p) {
        const Complex c = d.spectrum[p];
        const int degrees = phaseDegrees(c.re, c.im);
        d.phase[p] = degrees;
        d.magnitude[p] = std::sqrt(c.re * c.re + c.im * c.im);
        // p > 1 keeps position 1, the 0 Hz bin, out of the peak.
        if (d.magnitude[p] > d.peakMagnitude && p > 1) d.peakMagnitude = d.magnitude[p];
        // The hue turns the phase back by 30°: phase 30 gives hue 0, phase 0 gives hue 330.
        d.colour[p] = HslToRgb((degrees + 330) % 360, 1, 0.5);
    }
    // A silent spectrum sets no fraction, which avoids dividing by zero.
    if (d.peakMagnitude > 0)
        for (int p = 1; p <= kPageBins; ++p) d.fraction[p] = d.magnitude[p] / d.peakMagnitude;
    return d;
}

int peakPosition(const DerivedSpectra& spectra) {
    if (spectra.peakMagnitude == 0) return 0;
    int position = 0;
    // Of equal peaks the last one found, the highest position, wins; the scan starts at 2 as the
    // peak search does.
    for (int p = 2; p <= kPageBins; ++p)
        if (spectra.magnitude[p] == spectra.peakMagnitude) position = p;
    return position;
}

ChartSource chartSourceOf(const DerivedSpectra& spectra, double referencePitch) {
    return {spectra.spectrum, spectra.magnitude,     spectra.phase,
            spectra.colour,   spectra.peakMagnitude, referencePitch};
}

} // namespace quenmoor
