#pragma once

#include "quenmoor/analysis/processing_state.h"

namespace quenmoor {

// The last stage of a run: converts the nine bitmaps to PNG in the order "abcdefpqg", deleting each
// bitmap once its PNG is complete, then moves the recording into Waves/Completed.
void FinishImages(ProcessingState& state, const ProcessingHooks& hooks);

} // namespace quenmoor
