#pragma once

#include "quenmoor/analysis/processing_state.h"

#include <string>

namespace quenmoor {

struct RunOutcome {
    bool ok = false;
    std::string voicingName;
    std::string message; // what failed, when not ok
};

// Why a run on state.recordingFile may not start, or the empty text when it may: the file check did
// not accept the recording, or its voicing name is empty (it would name the Matrices folder).
std::string runRefusal(const ProcessingState& state);

// One processing run on state.recordingFile, whose kind CheckWave has set: names the voicing
// (program.processedVoicing), then runs WaveMap, LogFFT, SaveMaps and FinishImages, letting events
// run between the stages. A failure ends the run and is returned, never reported as success.
RunOutcome runProcessing(ProcessingState& state, const ProcessingHooks& hooks);

} // namespace quenmoor
