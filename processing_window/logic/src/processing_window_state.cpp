#include "quenmoor/processing_window/processing_window_state.h"

#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/import/audio_decoding.h"
#include "quenmoor/import/recording_import.h"
#include "quenmoor/platform/files.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

void letEventsRun(const ProcessingWindowHooks& hooks) {
    if (hooks.yield) hooks.yield();
}

long long millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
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
    state.rejectedReason.clear();
}

bool voicingExists(const ProcessingWindowState& state, const std::string& file) {
    const std::string name = voicingNameOf(file);
    std::error_code ec;
    return !name.empty() &&
           fs::is_directory(VoicingFiles::of(state.processing.program.root, name).folder, ec);
}

// Chooses the listed recording of this name, as a click on it would.
void chooseByName(ProcessingWindowState& state, const std::string& file, const MessageFn& message) {
    const auto found = std::find(state.fileEntries.begin(), state.fileEntries.end(), file);
    if (found != state.fileEntries.end())
        CheckWave(state, static_cast<int>(found - state.fileEntries.begin()), message);
}

// What "Process" would refuse in the chosen recording, judged again now: the file may have been
// replaced since it was chosen. Nothing when it may run, or when it cannot be read (the run says so).
std::optional<RefusedRecording> refusalAtProcess(const ProcessingWindowState& state,
                                                 const std::string& file) {
    const fs::path path = state.wavesFolder() / file;
    try {
        const WaveKind kind = checkWaveFile(path);
        if (kind == WaveKind::Empty) return RefusedRecording{file, rejectionReason(path), true};
        // A converted copy is named "<name> (2).wav", which leaves a voicing name.
        if (blankVoicingName(voicingNameOf(file)))
            return RefusedRecording{
                file, "its name leaves no voicing name, or only spaces, once \\/:*?<>|,. are dropped", true};
        if (const std::string reason = soundRefusal(path, kind); !reason.empty())
            return RefusedRecording{file, reason, false};
    } catch (const std::exception&) {
        // Gone or unreadable: the run reports it.
    }
    return std::nullopt;
}

// Moves a converted recording's original out of the waiting list into Waves/Originals, under a
// name no file there has yet. Returns where it went; throws FileError.
fs::path keepOriginal(const ProcessingWindowState& state, const std::string& file) {
    const fs::path folder = state.wavesFolder() / kOriginalsFolder;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) createFolder(folder);
    const fs::path stem = fs::path(file).stem();
    const fs::path kept = folder / freeRecordingName(folder, stem.string());
    fs::rename(state.wavesFolder() / file, kept, ec);
    if (ec) throw FileError("move", state.wavesFolder() / file, ec.message());
    return kept;
}

// Asks what to do with a refused recording and does it. The window is left without a selection,
// or with the converted recording chosen.
void resolveRefused(ProcessingWindowState& state, const ProcessingWindowHooks& hooks,
                    const RefusedRecording& refused) {
    const RejectionChoice choice =
        hooks.chooseForRejected ? hooks.chooseForRejected(refused) : RejectionChoice::Keep;
    hidePictures(state);
    state.listRefreshOn = true;
    if (choice == RejectionChoice::Delete) {
        state.rejectedFile = refused.file;
        DeleteRejected(state, hooks);
        return;
    }
    leaveRejection(state);
    RereadListing(state);
    if (choice != RejectionChoice::Convert || !refused.convertible) return;
    ImportResult made;
    try {
        made = importRecording(state.wavesFolder() / refused.file, state.wavesFolder());
    } catch (const ImportError& e) {
        showMessage(hooks.message, e.what());
        return;
    }
    state.status = "Converted to \"" + made.fileName + "\"";
    // The original would otherwise wait beside its copy and be refused again by every batch.
    try {
        const fs::path kept = keepOriginal(state, refused.file);
        state.status += "; the original is kept as " + kept.string();
    } catch (const std::exception& e) {
        showMessage(hooks.message, "\"" + refused.file + "\" stays in the Waves folder: " + e.what());
    }
    RereadListing(state);
    chooseByName(state, made.fileName, hooks.message);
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
    std::error_code error;
    state.fileEntries = listFiles(state.wavesFolder(), ".wav", error);
    state.listingError = error ? listingFailure(state.wavesFolder(), error) : std::string{};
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

namespace {

// What the window shows once the chosen recording was judged of kind: the rejection button, or
// "Process" ready and, where the run will show them, Picture1 to Picture6.
void showChecked(ProcessingWindowState& state, WaveKind kind, bool showSurfaces) {
    state.processing.waveKind = kind;
    if (kind == WaveKind::Empty) {
        state.rejectedFile = state.selectedFile;
        state.badFile.visible = true;
        state.file1.enabled = false;
        state.done.enabled = false;
        state.sequence.enabled = false;
        return;
    }
    state.listRefreshOn = false;
    state.sequence.enabled = true;
    if (!showSurfaces) return;
    for (int k = 1; k <= 6; ++k) state.pictureVisible[k] = true;
    state.pictureVisible[7] = false;
}

} // namespace

void CheckWave(ProcessingWindowState& state, int index, const MessageFn& message) {
    if (index < 0 || index >= static_cast<int>(state.fileEntries.size())) return;
    state.selectedIndex = index;
    state.selectedFile = state.fileEntries[static_cast<std::size_t>(index)];
    WaveKind kind = WaveKind::Empty;
    try {
        kind = checkWaveFile(state.wavesFolder() / state.selectedFile);
    } catch (const std::exception& e) {
        // Gone or unreadable since the listing was read: nothing to judge, nothing to delete.
        state.processing.waveKind = WaveKind::Empty;
        state.selectedFile.clear();
        showMessage(message, e.what());
        RereadListing(state);
        return;
    }
    if (kind != WaveKind::Empty) clearWorkingSurfaces(state.processing);
    showChecked(state, kind, true);
    if (kind == WaveKind::Empty)
        state.rejectedReason = rejectionReason(state.wavesFolder() / state.selectedFile);
}

std::string refusalLine(const RefusedRecording& refused) {
    return "\"" + refused.file + "\" cannot be processed: " + refused.reason + ".";
}

std::string rejectionToolTip(const ProcessingWindowState& state) {
    if (state.rejectedFile.empty()) return {};
    // The button's designed caption says only "delete"; a click offers more.
    return refusalLine({state.rejectedFile, state.rejectedReason, true}) +
           "\nClick to convert it into a recording that can be processed, delete it or keep it.";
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
    state.rejectedReason.clear();
}

void ResolveRejected(ProcessingWindowState& state, const ProcessingWindowHooks& hooks) {
    if (state.rejectedFile.empty()) return;
    const fs::path file = state.wavesFolder() / state.rejectedFile;
    resolveRefused(state, hooks, {state.rejectedFile, rejectionReason(file), true});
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

namespace {

// While a run works: every control that could start another operation disabled.
void beginRun(ProcessingWindowState& state) {
    state.listRefreshOn = false;
    state.refresherRunning = false;
    state.done.enabled = false;
    state.batch.enabled = false;
    state.recorder.enabled = false;
    state.sequence.enabled = false;
    // A click on the list while the run yields would re-check the file and clear the surfaces
    // that the later stages read back.
    state.file1.enabled = false;
}

// Once a run is over and said. A batch reads the listing again itself before its next pick:
// relist false leaves that to it. made: the run made its voicing.
void endRun(ProcessingWindowState& state, bool relist, bool made) {
    state.file1.enabled = true;
    if (relist) RereadListing(state);
    if (!state.fileEntries.empty() && !state.batchRunning) state.batch.enabled = true;
    // The summary chart, the run's last picture, stays until the next recording is chosen, so that
    // the user sees what was made; a failed run leaves nothing worth showing.
    if (!made) hidePictures(state);
    state.recorder.enabled = true;
    state.done.enabled = true;
    state.listRefreshOn = true;
    state.refresherRunning = true;
}

ProcessingHooks runHooksOf(ProcessingWindowState& state, const ProcessingWindowHooks& hooks) {
    return {hooks.yield, hooks.message, hooks.convertToPng,
            [&state](int surface, bool shown) { state.pictureVisible[surface] = shown; }};
}

} // namespace

RunOutcome Sequence(ProcessingWindowState& state, const ProcessingWindowHooks& hooks) {
    const std::string file = state.selectedFile;
    if (!file.empty()) {
        if (const std::optional<RefusedRecording> refused = refusalAtProcess(state, file)) {
            const RunOutcome refusedOutcome{false, {}, notProcessedMessage(file, refused->reason)};
            state.status = RunStatus(refusedOutcome, 0);
            // A conversion says what it did instead.
            resolveRefused(state, hooks, *refused);
            return refusedOutcome;
        }
        const std::string voicing = voicingNameOf(file);
        if (hooks.ask && voicingExists(state, file) &&
            !hooks.ask("The voicing \"" + voicing +
                       "\" exists already. Replace it with a new one made from \"" + file + "\"?")) {
            const RunOutcome kept{false, {}, "The voicing \"" + voicing + "\" was kept."};
            state.status = RunStatus(kept, 0);
            return kept;
        }
    }
    // Timed from here: the time the replace question was open is the user's, not the run's.
    const auto started = std::chrono::steady_clock::now();
    state.processing.recordingFile = file;
    beginRun(state);
    const RunOutcome outcome = runProcessingSaid(state.processing, runHooksOf(state, hooks));
    letEventsRun(hooks);
    endRun(state, true, outcome.ok);
    state.status = RunStatus(outcome, millisecondsSince(started));
    if (outcome.ok && hooks.describeMade) {
        const std::string more = hooks.describeMade(outcome.voicingName);
        if (!more.empty()) state.status += ", " + more;
    }
    return outcome;
}

std::vector<BatchItem> Batch(ProcessingWindowState& state, const ProcessingWindowHooks& hooks, int jobs) {
    BatchHooks batch{
        hooks.yield,         hooks.message,
        hooks.convertToPng,  [&state](int surface, bool shown) { state.pictureVisible[surface] = shown; },
        hooks.batchItemDone, hooks.ask};
    bool started = false;
    // Timed once the question is answered.
    auto batchStarted = std::chrono::steady_clock::now();
    batch.started = [&] {
        started = true;
        batchStarted = std::chrono::steady_clock::now();
        state.batchRunning = true;
    };
    batch.listed = [&](const std::vector<std::string>& files, const std::string& listingError) {
        state.fileEntries = files;
        state.listingError = listingError;
        state.selectedIndex = -1;
        state.sequence.enabled = false;
    };
    batch.checked = [&](std::size_t index, WaveKind kind, bool readable) {
        state.selectedIndex = static_cast<int>(index);
        state.selectedFile = readable ? state.fileEntries[index] : std::string{};
        if (!readable) return;
        showChecked(state, kind, jobs <= 1);
        if (kind == WaveKind::Empty) leaveRejection(state); // left in Waves, the batch goes on
    };
    batch.runStarting = [&] { beginRun(state); };
    batch.runEnded = [&] { endRun(state, false, true); };

    BatchOutcome outcome = Batch(state.processing, batch, jobs);
    if (started) {
        state.batchRunning = false;
        state.batch.enabled = !state.fileEntries.empty();
        state.status = BatchStatus(outcome.items, millisecondsSince(batchStarted));
    }
    return std::move(outcome.items);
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
    std::size_t kept = 0;
    for (const BatchItem& item : items) {
        made += item.result == BatchResult::Processed ? 1 : 0;
        kept += item.result == BatchResult::Kept ? 1 : 0;
    }
    return std::to_string(made) + " of " + std::to_string(items.size()) + " recordings made in " +
           seconds(milliseconds) +
           (kept == 0 ? "" : ", " + std::to_string(kept) + (kept == 1 ? " voicing" : " voicings") + " kept");
}

} // namespace quenmoor
