#include "quenmoor/processing_window/processing_window_state.h"

#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/import/audio_decoding.h"
#include "quenmoor/import/recording_import.h"
#include "quenmoor/platform/files.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <set>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

void letEventsRun(const ProcessingWindowHooks& hooks) {
    if (hooks.yield) hooks.yield();
}

void hidePictures(ProcessingWindowState& state) {
    for (int k = 1; k <= 7; ++k) state.pictureVisible[k] = false;
}

// Leaves the rejected state without deleting anything: the recording stays listed.
void leaveRejection(ProcessingWindowState& state) {
    state.badFile = {true, false};
    state.file1.enabled = true;
    state.done.enabled = true;
    state.rejectedFile.clear();
}

long long millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

bool voicingExists(const ProcessingWindowState& state, const std::string& file) {
    const std::string name = voicingNameOf(file);
    std::error_code ec;
    return !name.empty() && fs::is_directory(state.processing.program.root.matrices() / name, ec);
}

// Chooses the listed recording of this name, as a click on it would.
void chooseByName(ProcessingWindowState& state, const std::string& file, const MessageFn& message) {
    const auto found = std::find(state.fileEntries.begin(), state.fileEntries.end(), file);
    if (found != state.fileEntries.end())
        CheckWave(state, static_cast<int>(found - state.fileEntries.begin()), message);
}

// One run on the selection; askBeforeReplacing is false where the batch asked already.
RunOutcome runSequence(ProcessingWindowState& state, const ProcessingWindowHooks& hooks,
                       bool askBeforeReplacing);

} // namespace

fs::path recorderProgram(const RootFolder& root) {
#ifdef _WIN32
    return root.source() / "sndrec32.exe";
#else
    return root.source() / "recorder";
#endif
}

void RereadListing(ProcessingWindowState& state) {
    state.fileEntries = listFiles(state.wavesFolder(), ".wav");
    state.selectedIndex = -1;
    state.sequence.enabled = false;
}

void OpenProcessingWindow(ProcessingWindowState& state) {
    RereadListing(state);
    hidePictures(state);
    BuildChartTables(state.processing);
    if (!state.fileEntries.empty()) state.batch.enabled = true;
    state.done.enabled = true;
    state.listRefreshOn = true;
    state.refresherRunning = true;
}

void CheckWave(ProcessingWindowState& state, int index, const MessageFn& message) {
    if (index < 0 || index >= static_cast<int>(state.fileEntries.size())) return;
    auto& processing = state.processing;
    state.selectedIndex = index;
    state.selectedFile = state.fileEntries[static_cast<std::size_t>(index)];
    processing.waveKind = WaveKind::Empty;
    try {
        processing.waveKind = checkWaveFile(state.wavesFolder() / state.selectedFile);
    } catch (const std::exception& e) {
        // Gone or unreadable since the listing was read: nothing to judge, nothing to delete.
        state.selectedFile.clear();
        showMessage(message, e.what());
        RereadListing(state);
        return;
    }

    if (processing.waveKind == WaveKind::Empty) {
        state.rejectedFile = state.selectedFile;
        state.badFile.visible = true;
        state.file1.enabled = false;
        state.done.enabled = false;
        state.sequence.enabled = false;
        return;
    }

    state.listRefreshOn = false;
    state.sequence.enabled = true;
    clearWorkingSurfaces(processing);
    for (int k = 1; k <= 6; ++k) state.pictureVisible[k] = true;
    state.pictureVisible[7] = false;
}

void DeleteRejected(ProcessingWindowState& state, const ProcessingWindowHooks& hooks) {
    state.badFile.enabled = false;
    const std::string name = state.rejectedFile;
    if (!name.empty()) {
        try {
            deleteFile(state.wavesFolder() / name);
        } catch (const std::exception& e) {
            showMessage(hooks.message, e.what());
        }
    }
    state.file1.enabled = true;
    RereadListing(state);
    state.done.enabled = true;
    state.badFile = {true, false};
    state.rejectedFile.clear();
}

void ResolveRejected(ProcessingWindowState& state, const ProcessingWindowHooks& hooks) {
    const std::string name = state.rejectedFile;
    if (name.empty()) return;
    const fs::path file = state.wavesFolder() / name;
    const RejectionChoice choice = hooks.chooseForRejected
                                       ? hooks.chooseForRejected(name, rejectionReason(file))
                                       : RejectionChoice::Keep;
    if (choice == RejectionChoice::Delete) {
        DeleteRejected(state, hooks);
        return;
    }
    leaveRejection(state);
    RereadListing(state);
    if (choice != RejectionChoice::Convert) return;
    try {
        const ImportResult made = importRecording(file, state.wavesFolder());
        RereadListing(state);
        chooseByName(state, made.fileName, hooks.message);
    } catch (const ImportError& e) {
        showMessage(hooks.message, e.what());
    }
}

std::vector<std::string> AddRecordings(ProcessingWindowState& state, const std::vector<fs::path>& files,
                                       const ProcessingWindowHooks& hooks) {
    std::vector<std::string> added;
    if (!state.file1.enabled) return added;
    std::string failures;
    for (const fs::path& file : files) {
        try {
            added.push_back(importRecording(file, state.wavesFolder()).fileName);
        } catch (const ImportError& e) {
            failures += std::string(failures.empty() ? "" : "\n") + e.what();
        }
    }
    if (!added.empty()) {
        RereadListing(state);
        if (!state.batchRunning) state.batch.enabled = true;
    }
    if (!failures.empty()) showMessage(hooks.message, failures);
    return added;
}

RunOutcome Sequence(ProcessingWindowState& state, const ProcessingWindowHooks& hooks) {
    return runSequence(state, hooks, true);
}

namespace {

RunOutcome runSequence(ProcessingWindowState& state, const ProcessingWindowHooks& hooks,
                       bool askBeforeReplacing) {
    auto& processing = state.processing;
    RunOutcome outcome;
    const std::string file = state.selectedFile;
    if (!file.empty()) {
        // The file may have been replaced since it was chosen: judge it again before running.
        WaveKind kindNow = processing.waveKind;
        try {
            kindNow = checkWaveFile(state.wavesFolder() / file);
        } catch (const std::exception&) {
            // Gone or unreadable: the run reports it.
        }
        if (kindNow == WaveKind::Empty) {
            CheckWave(state, state.selectedIndex, hooks.message);
            ResolveRejected(state, hooks);
            outcome.message = "\"" + file + "\" is no longer a recording that can be processed.";
            return outcome;
        }
        if (askBeforeReplacing && hooks.ask && voicingExists(state, file) &&
            !hooks.ask("The voicing \"" + voicingNameOf(file) +
                       "\" exists already. Replace it with a new one made from \"" + file + "\"?")) {
            outcome.message = "The voicing \"" + voicingNameOf(file) + "\" was kept.";
            return outcome;
        }
    }
    processing.recordingFile = file;

    state.listRefreshOn = false;
    state.refresherRunning = false;
    state.done.enabled = false;
    state.batch.enabled = false;
    state.recorder.enabled = false;
    state.sequence.enabled = false;
    // A click on the list while the run yields would re-check the file and clear the surfaces
    // that the later stages read back.
    state.file1.enabled = false;

    // A failed run names no new voicing: the viewer must not choose a half-made one.
    const std::string previousVoicing = processing.program.processedVoicing;
    ProcessingHooks runHooks{hooks.yield, hooks.message, hooks.convertToPng,
                             [&state](int surface, bool shown) { state.pictureVisible[surface] = shown; }};
    try {
        outcome = runProcessing(processing, runHooks);
    } catch (const std::exception& e) {
        outcome = RunOutcome{false, {}, e.what()};
    }
    if (!outcome.ok) {
        processing.program.processedVoicing = previousVoicing;
        showMessage(hooks.message, outcome.message.empty() ? "The processing run failed." : outcome.message);
    }
    letEventsRun(hooks);

    state.file1.enabled = true;
    RereadListing(state);
    if (!state.fileEntries.empty() && !state.batchRunning) state.batch.enabled = true;
    state.pictureVisible[7] = false;
    state.recorder.enabled = true;
    state.done.enabled = true;
    state.listRefreshOn = true;
    state.refresherRunning = true;
    return outcome;
}

} // namespace

const char* batchResultText(BatchResult result) {
    switch (result) {
    case BatchResult::Processed:
        return "ok";
    case BatchResult::Rejected:
        return "rejected";
    case BatchResult::Kept:
        return "kept";
    case BatchResult::Failed:
        break;
    }
    return "failed";
}

std::vector<BatchItem> Batch(ProcessingWindowState& state, const ProcessingWindowHooks& hooks) {
    std::vector<BatchItem> items;
    state.batchRunning = true;
    // One question for every voicing the batch would replace; a no keeps those recordings waiting.
    RereadListing(state);
    std::set<std::string> keep;
    for (const std::string& file : state.fileEntries)
        if (voicingExists(state, file)) keep.insert(file);
    if (!keep.empty() && hooks.ask) {
        std::string names;
        for (const std::string& file : keep) names += "\n  " + voicingNameOf(file);
        const bool one = keep.size() == 1;
        if (hooks.ask(std::to_string(keep.size()) + (one ? " voicing exists" : " voicings exist") +
                      " already and would be replaced:" + names + "\nReplace " + (one ? "it?" : "them?") +
                      " (No processes only the other recordings.)"))
            keep.clear();
    } else {
        keep.clear();
    }
    std::set<std::string> tried;
    for (;;) {
        RereadListing(state);
        const auto next = std::find_if(state.fileEntries.begin(), state.fileEntries.end(),
                                       [&](const std::string& name) { return !tried.contains(name); });
        if (next == state.fileEntries.end()) break;
        tried.insert(*next);

        const auto started = std::chrono::steady_clock::now();
        BatchItem item;
        item.file = *next;
        if (!keep.contains(item.file)) {
            CheckWave(state, static_cast<int>(next - state.fileEntries.begin()), hooks.message);
            item.kind = state.processing.waveKind;
        }
        if (keep.contains(item.file)) {
            item.result = BatchResult::Kept;
        } else if (state.selectedFile.empty()) {
            item.result = BatchResult::Failed; // could not be read; the check said why
        } else if (item.kind == WaveKind::Empty) {
            leaveRejection(state);
            item.result = BatchResult::Rejected;
        } else {
            item.replaced = voicingExists(state, item.file);
            const RunOutcome outcome = runSequence(state, hooks, false);
            item.replaced = item.replaced && outcome.ok;
            item.voicingName = outcome.voicingName;
            item.result = outcome.ok ? BatchResult::Processed : BatchResult::Failed;
        }
        item.milliseconds = millisecondsSince(started);
        if (hooks.batchItemDone) hooks.batchItemDone(item);
        items.push_back(std::move(item));
    }
    state.batchRunning = false;
    state.batch.enabled = !state.fileEntries.empty();
    return items;
}

int batchExitStatus(const std::vector<BatchItem>& items) {
    for (const BatchItem& item : items)
        if (item.result != BatchResult::Processed) return 1;
    return 0;
}

void StartRecorder(ProcessingWindowState& state, const ProcessingWindowHooks& hooks) {
    const RootFolder& root = state.processing.program.root;
    const fs::path waveTemplate = state.wavesFolder() / kRecordingTemplate;
    const fs::path sourceTemplate = root.source() / kRecordingTemplate;
    try {
        if (!fs::exists(waveTemplate)) {
            if (!fs::exists(sourceTemplate)) {
                showMessage(hooks.message, "The recording template " + sourceTemplate.string() +
                                               " is missing, so there is nothing to record into.");
                return;
            }
            copyFileReplacing(sourceTemplate, waveTemplate);
        }
        setHidden(waveTemplate);
        setReadOnly(waveTemplate);
    } catch (const std::exception& e) {
        showMessage(hooks.message, e.what());
        return;
    }

    const fs::path recorder = recorderProgram(root);
    std::error_code ec;
    if (!fs::is_regular_file(recorder, ec)) {
        showMessage(hooks.message, "The sound recorder " + recorder.string() + " is missing.");
    } else if (!hooks.startProgram ||
               !hooks.startProgram(recorder, {waveTemplate.string()}, state.wavesFolder())) {
        showMessage(hooks.message, "The sound recorder " + recorder.string() + " could not be started.");
    }
    state.listRefreshOn = true;
}

void RefresherTick(ProcessingWindowState& state) {
    if (state.refresherRunning && state.listRefreshOn) RereadListing(state);
}

} // namespace quenmoor
