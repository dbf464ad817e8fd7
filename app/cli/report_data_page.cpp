// The report's data page keys: the peak magnitude, the 100 % of every percentage on the page, and
// the frequency of the bin holding it.

#include "report.h"

#include "quenmoor/viewer/data_page/derived_spectra.h"

namespace quenmoor::cli {

void reportDataPage(JsonWriter& report, const ReportInput& input) {
    const DerivedSpectra spectra = deriveBins(input.loadedSpectrum);
    const int peak = peakPosition(spectra);
    report.key("peak_magnitude").value(spectra.peakMagnitude);
    // A voicing silent above 0 Hz has no peak bin; its peak reads 0 Hz.
    report.key("peak_hz").value(peak > 0 ? (peak - 1) * kBinWidth : 0.0);
}

} // namespace quenmoor::cli
