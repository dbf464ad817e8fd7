#pragma once

#include "quenmoor/analysis/processing_state.h"

namespace quenmoor {

// Turns the portacles on Picture2 and Picture5 into the six matrix images on Picture1..Picture6,
// filling MatrixColours and the four centred portacle spectra.
void LogFFT(ProcessingState& state);

} // namespace quenmoor
