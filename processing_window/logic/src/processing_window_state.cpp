#include "quenmoor/processing_window/processing_window_state.h"

#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/run_lock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <exception>
#include <future>
#include <optional>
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

namespace {

using RunFn = std::function<RunOutcome(ProcessingState&, const ProcessingHooks&)>;

RunOutcome runSequence(ProcessingWindowState& state, const ProcessingWindowHooks& hooks, const RunFn& run) {
    auto& processing = state.processing;
    processing.recordingFile = state.selectedFile;
    RunOutcome outcome;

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
        outcome = run(processing, runHooks);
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

RunOutcome Sequence(ProcessingWindowState& state, const ProcessingWindowHooks& hooks) {
    return runSequence(state, hooks, runProcessing);
}

const char* batchResultText(BatchResult result) {
    switch (result) {
    case BatchResult::Processed:
        return "ok";
    case BatchResult::Rejected:
        return "rejected";
    case BatchResult::Failed:
        break;
    }
    return "failed";
}

std::vector<BatchItem> Batch(ProcessingWindowState& state, const ProcessingWindowHooks& hooks, int jobs) {
    std::vector<BatchItem> items;
    // The whole batch is one turn on the root folder: no other run slips in between its recordings.
    std::optional<RunLock> lock;
    try {
        lock.emplace(state.processing.program.root, kRunLockWait, hooks.yield);
    } catch (const std::exception& e) {
        showMessage(hooks.message, std::string("Batch Process did not start. ") + e.what());
        return items;
    }
    state.batchRunning = true;
    std::set<std::string> tried;

    // Recordings analysed whose pictures are still being converted on another thread. Every draw
    // from the program's generator happens in the analysis, here on this thread in listing order,
    // so the voicings are those of a batch that runs one recording at a time.
    struct Finishing {
        BatchItem item;
        std::chrono::steady_clock::time_point started;
        std::future<RunOutcome> outcome;
    };
    std::deque<Finishing> finishing;
    const std::size_t finishingLimit = jobs > 1 ? static_cast<std::size_t>(jobs - 1) : 0;
    // The voicing a one-at-a-time batch would name last: that of its last complete run.
    std::string lastProcessed = state.processing.program.processedVoicing;

    const auto report = [&](BatchItem item, std::chrono::steady_clock::time_point started) {
        item.milliseconds = millisecondsSince(started);
        if (item.result == BatchResult::Processed) lastProcessed = item.voicingName;
        if (hooks.batchItemDone) hooks.batchItemDone(item);
        items.push_back(std::move(item));
    };
    const auto collectOldest = [&] {
        Finishing done = std::move(finishing.front());
        finishing.pop_front();
        const RunOutcome outcome = done.outcome.get();
        if (!outcome.ok)
            showMessage(hooks.message,
                        outcome.message.empty() ? "The processing run failed." : outcome.message);
        done.item.result = outcome.ok ? BatchResult::Processed : BatchResult::Failed;
        report(std::move(done.item), done.started);
    };
    const auto collectAll = [&] {
        while (!finishing.empty()) collectOldest();
    };

    for (;;) {
        RereadListing(state);
        const auto next = std::find_if(state.fileEntries.begin(), state.fileEntries.end(),
                                       [&](const std::string& name) { return !tried.contains(name); });
        if (next == state.fileEntries.end()) {
            if (finishing.empty()) break;
            // Read the listing again once they are done: a recording may have been saved meanwhile.
            collectAll();
            continue;
        }
        tried.insert(*next);

        const auto started = std::chrono::steady_clock::now();
        BatchItem item;
        item.file = *next;
        CheckWave(state, static_cast<int>(next - state.fileEntries.begin()), hooks.message);
        item.kind = state.processing.waveKind;
        if (state.selectedFile.empty()) {
            item.result = BatchResult::Failed; // could not be read; the check said why
        } else if (item.kind == WaveKind::Empty) {
            leaveRejection(state);
            item.result = BatchResult::Rejected;
        } else if (finishingLimit == 0) {
            const RunOutcome outcome = Sequence(state, hooks);
            item.voicingName = outcome.voicingName;
            item.result = outcome.ok ? BatchResult::Processed : BatchResult::Failed;
        } else {
            // Two recordings of one voicing name share a folder: the earlier one finishes first.
            const std::string voicing = voicingNameOf(state.selectedFile);
            if (std::any_of(finishing.begin(), finishing.end(),
                            [&](const Finishing& f) { return f.item.voicingName == voicing; }))
                collectAll();
            std::optional<FinishingWork> work;
            const RunOutcome analysed =
                runSequence(state, hooks, [&](ProcessingState& processing, const ProcessingHooks& runHooks) {
                    RunOutcome outcome = analyseRecording(processing, runHooks);
                    if (outcome.ok) work = finishingWorkOf(processing);
                    return outcome;
                });
            item.voicingName = analysed.voicingName;
            if (work) {
                while (finishing.size() >= finishingLimit) collectOldest();
                // Off this thread nothing may touch the window: only the converter goes along.
                const ProcessingHooks quiet{{}, {}, hooks.convertToPng, {}};
                finishing.push_back(
                    {std::move(item), started, std::async(std::launch::async, [quiet, work = *work] {
                         return finishRecording(work, quiet);
                     })});
                continue;
            }
            item.result = BatchResult::Failed;
        }
        // Reported in listing order: those still converting come first.
        collectAll();
        report(std::move(item), started);
    }
    state.processing.program.processedVoicing = lastProcessed;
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

namespace {

std::string seconds(long long milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(milliseconds) / 1000.0);
    return text;
}

} // namespace

std::string RunStatus(const RunOutcome& outcome, long long milliseconds) {
    if (outcome.ok) return outcome.voicingName + " made in " + seconds(milliseconds);
    const std::string why = outcome.message.substr(0, outcome.message.find('\n'));
    return "Not made: " + (why.empty() ? std::string("the run was refused") : why);
}

std::string BatchStatus(const std::vector<BatchItem>& items, long long milliseconds) {
    std::size_t made = 0;
    for (const BatchItem& item : items) made += item.result == BatchResult::Processed ? 1 : 0;
    return std::to_string(made) + " of " + std::to_string(items.size()) + " recordings made in " +
           seconds(milliseconds);
}

} // namespace quenmoor
