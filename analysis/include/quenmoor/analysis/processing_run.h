#pragma once

#include "quenmoor/analysis/image_finishing.h"
#include "quenmoor/analysis/processing_state.h"

#include <functional>
#include <string>

namespace quenmoor {

struct RunOutcome {
    bool ok = false;
    std::string voicingName;
    std::string message; // what failed, when not ok
    // The new voicing was put in place of the old one (a failure after that leaves it there).
    bool voicingCommitted = false;
};

// What runs left half done in the root folder, made right at start: half-finished swaps of
// voicings repaired and the temporary files of programs no longer running removed. Skipped while
// another program's run holds the root folder; its runs do the same before each one.
void RepairRootFolder(const RootFolder& root);

// One processing run on state.recordingFile, whose kind CheckWave has set: names the voicing
// (program.processedVoicing), then runs WaveMap, LogFFT, SaveMaps and FinishImages, letting events
// run between the stages. A failure ends the run and is returned, never reported as success.
RunOutcome runProcessing(ProcessingState& state, const ProcessingHooks& hooks);

// runProcessing in two halves, so that a batch can convert one recording's pictures while it
// analyses the next. analyseRecording names the voicing and runs WaveMap, LogFFT and SaveMaps: every
// draw from the program's generator, and every use of the shared state. finishRecording then runs
// FinishImages on what finishingWorkOf(state) copied out; it may run on another thread, with hooks
// that do not touch a window.
RunOutcome analyseRecording(ProcessingState& state, const ProcessingHooks& hooks);
RunOutcome finishRecording(const FinishingWork& work, const ProcessingHooks& hooks);

// The generator's turn for one of several runs side by side, each on a ProcessingState of its own.
struct DrawTurn {
    // Waits until the runs before have drawn and gives the generator as they left it.
    std::function<Random()> wait;
    // Passes the generator on to the run after, as this run leaves it.
    std::function<void(Random)> handOn;
};

// A whole run as runProcessing makes it, for runs side by side. All that draws nothing comes first
// (WaveMap but its noise, LogFFT, SaveMaps up to the chart's shimmer); then, in its turn, the run
// makes and writes the noise and hands the generator on, moved by exactly the draws a run alone
// takes, failures included; then the shimmer, the chart and FinishImages. The generator is handed
// on exactly once. The messages come at the end, in the order a run alone gives them. No lock is
// taken: the caller holds the root folder.
RunOutcome runProcessingInTurn(ProcessingState& state, const ProcessingHooks& hooks, const DrawTurn& turn);

} // namespace quenmoor
