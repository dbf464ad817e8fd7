#include "quenmoor/analysis/processing_run.h"

#include "quenmoor/analysis/image_finishing.h"
#include "quenmoor/analysis/matrix_images.h"
#include "quenmoor/analysis/matrix_synthesis.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/wave_analysis.h"

#include <exception>
#include <functional>

namespace quenmoor {

std::string runRefusal(const ProcessingState& state) {
    const std::string recording = "\"" + state.recordingFile + "\"";
    if (state.waveKind == WaveKind::Empty)
        return "The recording " + recording + " is not an accepted .wav file; it was not processed";
    if (voicingNameOf(state.recordingFile).empty())
        return "The recording " + recording + " gives an empty voicing name; it was not processed";
    return {};
}

RunOutcome runProcessing(ProcessingState& state, const ProcessingHooks& hooks) {
    RunOutcome outcome;
    outcome.voicingName = voicingNameOf(state.recordingFile);
    state.program.processedVoicing = outcome.voicingName;

    outcome.message = runRefusal(state);
    if (!outcome.message.empty()) return outcome;
    const std::string recording = "\"" + state.recordingFile + "\"";

    struct Stage {
        const char* name;
        std::function<void()> run;
    };
    const Stage stages[] = {
        {"wave analysis", [&] { WaveMap(state, hooks); }},
        {"log-spectral matrices", [&] { LogFFT(state); }},
        {"matrix images", [&] { SaveMaps(state, hooks); }},
        {"image finishing", [&] { FinishImages(state, hooks); }},
    };
    const char* current = stages[0].name;
    try {
        hooks.letEventsRun();
        for (const Stage& stage : stages) {
            current = stage.name;
            stage.run();
            hooks.letEventsRun();
        }
    } catch (const std::exception& error) {
        // ProcessingError and FileError already name the file; the stage says where the run ended.
        outcome.message = "Processing " + recording + " stopped in the " + current + ": " + error.what();
        return outcome;
    } catch (...) {
        outcome.message = "Processing " + recording + " stopped in the " + current + " on an unknown error";
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

} // namespace quenmoor
