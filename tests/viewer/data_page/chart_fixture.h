#pragma once

#include "quenmoor/viewer/data_page/derived_spectra.h"

#include <vector>

namespace quenmoor::test {

// A loaded spectrum set bin by bin (bin b at array position b + 1) and its arrays as the data page
// derives them.
struct ChartSpectrum {
    std::vector<Complex> loaded = std::vector<Complex>(32769);
    DerivedSpectra derived;

    void set(int bin, double re, double im) { loaded[bin + 1] = {re, im}; }

    ChartSource source() {
        derived = deriveBins(loaded);
        return chartSourceOf(derived);
    }
};

} // namespace quenmoor::test
