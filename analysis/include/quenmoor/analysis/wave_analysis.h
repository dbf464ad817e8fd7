#pragma once

#include "quenmoor/analysis/processing_state.h"

namespace quenmoor {

// The first stage of a processing run: folds the recording into one 32768-sample period and writes
// name.vec, name.wav (reinforcement noise), name.fft and the two portacles (p) and (q), which stay
// on Picture2 and Picture5.
void WaveMap(ProcessingState& state, const ProcessingHooks& hooks);

} // namespace quenmoor
