#pragma once

#include "quenmoor/analysis/processing_state.h"

#include <string>

namespace quenmoor {

// The last stage of a run: converts the nine bitmaps to PNG in the order "abcdefpqg", deleting each
// bitmap once its PNG is complete, then moves the recording into Waves/Completed.
void FinishImages(ProcessingState& state, const ProcessingHooks& hooks);

// What the last stage needs of a run, copied out of the shared state so that it can go on while
// the next recording is analysed.
struct FinishingWork {
    RootFolder root;
    std::string voicing;       // the voicing whose bitmaps are converted
    std::string recordingFile; // moved from Waves into Waves/Completed at the end
};

FinishingWork finishingWorkOf(const ProcessingState& state);
void FinishImages(const FinishingWork& work, const ProcessingHooks& hooks);

} // namespace quenmoor
