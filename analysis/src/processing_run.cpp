#include "quenmoor/analysis/processing_run.h"

#include "quenmoor/analysis/image_finishing.h"
#include "quenmoor/analysis/matrix_images.h"
#include "quenmoor/analysis/matrix_synthesis.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/analysis/voicing_folder.h"
#include "quenmoor/analysis/wave_analysis.h"
#include "quenmoor/platform/file_publishing.h"
#include "quenmoor/platform/run_lock.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace quenmoor {

namespace {

// Removes what a failed run built and says what is left of the voicing of that name.
std::string keptVoicing(const RootFolder& root, const std::string& voicing,
                        const std::filesystem::path& staging, bool committed) {
    if (committed) return {};
    DiscardStagingFolder(staging);
    const std::string name = "\"" + voicing + "\"";
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(VoicingFiles::of(root, voicing).folder, ec)))
        return " The earlier voicing " + name + " was kept as it was.";
    return " No voicing " + name + " was made.";
}

std::string withFullStop(std::string text) {
    if (text.empty() || text.back() != '.') text += '.';
    return text;
}

} // namespace

namespace {

// Before every run, with the root folder held.
void repairBeforeRun(const RootFolder& root) {
    RepairHalfFinishedSwaps(root);
    sweepStaleTemporaries(root.waves());
    sweepStaleTemporaries(root.completed());
}

} // namespace

void RepairRootFolder(const RootFolder& root) {
    try {
        const RunLock lock(root, std::chrono::milliseconds(0));
        repairBeforeRun(root);
    } catch (const std::exception&) {
        // Held by a run, or no lock can be had: the runs repair before they start.
    }
}

namespace {

struct Stage {
    const char* name;
    std::function<void()> run;
};

// Runs the stages in order, letting events run after each; a failure ends the run, named by stage,
// followed by what kept() says is left of the voicing.
void runStages(std::span<const Stage> stages, const std::string& recordingFile, const ProcessingHooks& hooks,
               RunOutcome& outcome, const std::function<std::string()>& kept) {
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
        outcome.message =
            withFullStop("Processing " + recording + " stopped in the " + current + ": " + error.what()) +
            kept();
        return;
    } catch (...) {
        outcome.message =
            "Processing " + recording + " stopped in the " + current + " on an unknown error." + kept();
        return;
    }
    outcome.ok = true;
}

// Names the voicing of a run about to start; the message says why it may not start.
RunOutcome startRun(ProcessingState& state) {
    RunOutcome outcome;
    outcome.voicingName = voicingNameOf(state.recordingFile);
    state.program.processedVoicing = outcome.voicingName;
    state.stagingFolder.clear();
    state.voicingCommitted = false;
    state.savedPictures.clear();
    outcome.message = runRefusal(state);
    return outcome;
}

// After a failure before the finishing: the staging folder goes; says what is left of the voicing.
std::string keptAfterAnalysis(ProcessingState& state) {
    const std::string kept =
        keptVoicing(state.program.root, state.program.processedVoicing, state.stagingFolder, false);
    state.stagingFolder.clear();
    return kept;
}

} // namespace

RunOutcome analyseRecording(ProcessingState& state, const ProcessingHooks& hooks) {
    RunOutcome outcome = startRun(state);
    if (!outcome.message.empty()) return outcome;

    const Stage stages[] = {
        {"wave analysis", [&] { WaveMap(state, hooks); }},
        {"log-spectral matrices", [&] { LogFFT(state); }},
        {"matrix images", [&] { SaveMaps(state, hooks); }},
    };
    hooks.letEventsRun();
    runStages(stages, state.recordingFile, hooks, outcome, [&] { return keptAfterAnalysis(state); });
    return outcome;
}

RunOutcome finishRecording(const FinishingWork& work, const ProcessingHooks& hooks) {
    RunOutcome outcome;
    outcome.voicingName = work.voicing;
    const Stage stages[] = {
        {"image finishing", [&] { FinishImages(work, hooks, outcome.voicingCommitted); }}};
    runStages(stages, work.recordingFile, hooks, outcome, [&] {
        return keptVoicing(work.root, work.voicing, work.stagingFolder, outcome.voicingCommitted);
    });
    return outcome;
}

namespace {

RunOutcome runInTurn(ProcessingState& state, const ProcessingHooks& hooks, const DrawTurn& turn,
                     std::vector<std::string>& said) {
    RunOutcome outcome = startRun(state);
    if (!outcome.message.empty()) {
        turn.handOn(turn.wait());
        return outcome;
    }
    repairBeforeRun(state.program.root);
    const auto kept = [&] { return keptAfterAnalysis(state); };
    const auto run = [&](std::span<const Stage> stages, RunOutcome& into) {
        into.ok = false;
        runStages(stages, state.recordingFile, hooks, into, kept);
        return into.ok;
    };

    NoiseShape shape; // filled once the run is past the place where a run alone draws the noise
    const Stage beforeTurn[] = {
        {"wave analysis", [&] { WaveMapWithoutNoise(state, hooks, shape); }},
        {"log-spectral matrices", [&] { LogFFT(state); }},
        {"matrix images", [&] { SaveMapsBeforeShimmer(state, hooks); }},
    };
    hooks.letEventsRun();
    const bool analysed = run(beforeTurn, outcome);

    const Random start = turn.wait();
    std::uint64_t draws = 0;
    if (!shape.magnitude.empty()) {
        // A run alone gives the noise's message before all the others so far, and no others when
        // writing the noise fails; and it draws for the shimmer only once the noise is written.
        draws = kNoiseDraws;
        std::vector<std::string> later = std::exchange(said, {});
        const Stage noise[] = {{"wave analysis", [&] {
                                    Random drawing = start;
                                    const ReinforcementNoise channels = MakeNoise(shape, drawing);
                                    saySilentNoise(channels, outcome.voicingName, hooks.message);
                                    if (analysed) WriteNoise(state, channels);
                                }}};
        RunOutcome made = outcome;
        if (run(noise, made) || !analysed) said.insert(said.end(), later.begin(), later.end());
        if (analysed && !made.ok) outcome = made;
        if (outcome.ok) draws += shimmerDraws(state.picture[7]);
    }
    Random next = start;
    next.skip(draws);
    turn.handOn(next);
    if (!outcome.ok) return outcome;

    Random shimmer = start;
    shimmer.skip(kNoiseDraws);
    const Stage chart[] = {{"matrix images", [&] { SaveMapsFromShimmer(state, hooks, shimmer); }}};
    if (!run(chart, outcome)) return outcome;
    RunOutcome finished = finishRecording(finishingWorkOf(state), hooks);
    state.voicingCommitted = finished.voicingCommitted;
    return finished;
}

} // namespace

RunOutcome runProcessingInTurn(ProcessingState& state, const ProcessingHooks& hooks, const DrawTurn& turn) {
    std::vector<std::string> said;
    ProcessingHooks holding = hooks;
    holding.message = [&said](const std::string& text) { said.push_back(text); };
    const RunOutcome outcome = runInTurn(state, holding, turn, said);
    for (const std::string& text : said) showMessage(hooks.message, text);
    return outcome;
}

RunOutcome runProcessing(ProcessingState& state, const ProcessingHooks& hooks) {
    // Held from the analysis to the end of the finishing, failures included, so that no other run
    // meets what this one leaves behind; a batch holding it already only nests.
    if (!runRefusal(state).empty()) return analyseRecording(state, hooks);
    std::optional<RunLock> lock;
    try {
        lock.emplace(state.program.root, hooks.runLockWait, hooks.yield);
    } catch (const std::exception& busy) {
        RunOutcome outcome;
        outcome.voicingName = voicingNameOf(state.recordingFile);
        state.program.processedVoicing = outcome.voicingName;
        outcome.message = "The recording \"" + state.recordingFile + "\" was not processed. " + busy.what();
        return outcome;
    }
    repairBeforeRun(state.program.root);
    const RunOutcome analysed = analyseRecording(state, hooks);
    if (!analysed.ok) return analysed;
    RunOutcome finished = finishRecording(finishingWorkOf(state), hooks);
    state.voicingCommitted = finished.voicingCommitted;
    return finished;
}

} // namespace quenmoor
