#include "quenmoor/analysis/processing_run.h"

#include "quenmoor/analysis/image_finishing.h"
#include "quenmoor/analysis/matrix_images.h"
#include "quenmoor/analysis/matrix_synthesis.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/wave_analysis.h"

#include <exception>
#include <functional>
#include <span>

namespace quenmoor {

std::string runRefusal(const ProcessingState& state) {
    const std::string recording = "\"" + state.recordingFile + "\"";
    if (state.waveKind == WaveKind::Empty)
        return "The recording " + recording + " is not an accepted .wav file; it was not processed";
    if (voicingNameOf(state.recordingFile).empty())
        return "The recording " + recording + " gives an empty voicing name; it was not processed";
    return {};
}

namespace {

struct Stage {
    const char* name;
    std::function<void()> run;
};

// Runs the stages in order, letting events run after each; a failure ends the run, named by stage.
void runStages(std::span<const Stage> stages, const std::string& recordingFile, const ProcessingHooks& hooks,
               RunOutcome& outcome) {
    const std::string recording = "\"" + recordingFile + "\"";
    const char* current = stages.front().name;
    try {
        for (const Stage& stage : stages) {
            current = stage.name;
            stage.run();
            hooks.letEventsRun();
        }
    } catch (const std::exception& error) {
        // ProcessingError and FileError already name the file; the stage says where the run ended.
        outcome.message = "Processing " + recording + " stopped in the " + current + ": " + error.what();
        return;
    } catch (...) {
        outcome.message = "Processing " + recording + " stopped in the " + current + " on an unknown error";
        return;
    }
    outcome.ok = true;
}

} // namespace

RunOutcome analyseRecording(ProcessingState& state, const ProcessingHooks& hooks) {
    RunOutcome outcome;
    outcome.voicingName = voicingNameOf(state.recordingFile);
    state.program.processedVoicing = outcome.voicingName;

    outcome.message = runRefusal(state);
    if (!outcome.message.empty()) return outcome;

    const Stage stages[] = {
        {"wave analysis", [&] { WaveMap(state, hooks); }},
        {"log-spectral matrices", [&] { LogFFT(state); }},
        {"matrix images", [&] { SaveMaps(state, hooks); }},
    };
    hooks.letEventsRun();
    runStages(stages, state.recordingFile, hooks, outcome);
    return outcome;
}

RunOutcome finishRecording(const FinishingWork& work, const ProcessingHooks& hooks) {
    RunOutcome outcome;
    outcome.voicingName = work.voicing;
    const Stage stages[] = {{"image finishing", [&] { FinishImages(work, hooks); }}};
    runStages(stages, work.recordingFile, hooks, outcome);
    return outcome;
}

RunOutcome runProcessing(ProcessingState& state, const ProcessingHooks& hooks) {
    const RunOutcome analysed = analyseRecording(state, hooks);
    if (!analysed.ok) return analysed;
    return finishRecording(finishingWorkOf(state), hooks);
}

} // namespace quenmoor
