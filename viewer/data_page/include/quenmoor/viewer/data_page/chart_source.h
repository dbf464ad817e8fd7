#pragma once

#include "quenmoor/analysis/complex.h"
#include "quenmoor/analysis/note_names.h"
#include "quenmoor/platform/bitmap.h"

#include <span>

namespace quenmoor {

// The highest array position the data page reads: bin 16383, 15998.046875 Hz.
inline constexpr int kChartLastPosition = 16384;

// The loaded spectrum and its derived per-bin arrays as the polar and chart views read them, all
// indexed by array position p (bin p − 1) and holding at least positions 0 to 16384.
struct ChartSource {
    std::span<const Complex> spectrum; // re and im of each bin
    std::span<const double> magnitude;
    std::span<const double> phase; // whole degrees clockwise from the positive imaginary axis
    std::span<const Colour> colour;
    double peak = 0; // the largest magnitude above 0 Hz, the 100 % of every view
    double referencePitch = kDefaultReferencePitch; // A4 in Hz: where the notes of the views lie
};

// A phase in whole degrees 0 to 359 from a real and an imaginary part, measured clockwise from the
// positive imaginary axis; re = im = 0 gives 45.
int phaseDegrees(double re, double im);

} // namespace quenmoor
