#pragma once

#include "quenmoor/analysis/colour.h"
#include "quenmoor/viewer/data_page/chart_source.h"

#include <cmath>
#include <vector>

namespace quenmoor::test {

// A spectrum of positions 0 to 32768 with its per-bin arrays derived as the data page derives them;
// bins are set by bin number (array position bin + 1).
struct ChartSpectrum {
    std::vector<Complex> spectrum = std::vector<Complex>(32769);
    std::vector<double> magnitude = std::vector<double>(32769);
    std::vector<double> phase = std::vector<double>(32769);
    std::vector<Colour> colour = std::vector<Colour>(32769);

    void set(int bin, double re, double im) { spectrum[bin + 1] = {re, im}; }

    ChartSource source() {
        double peak = 0;
        for (int p = 1; p <= kChartLastPosition; ++p) {
            const auto [re, im] = spectrum[p];
            magnitude[p] = std::sqrt(re * re + im * im);
            phase[p] = phaseDegrees(re, im);
            colour[p] = HslToRgb(static_cast<int>(phase[p] + 330) % 360, 1, 0.5);
            if (p > 1 && magnitude[p] > peak) peak = magnitude[p];
        }
        return {spectrum, magnitude, phase, colour, peak};
    }
};

} // namespace quenmoor::test
