#include "quenmoor/processing_window/processing_window_state.h"

#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/import/audio_decoding.h"
#include "quenmoor/import/recording_import.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/run_lock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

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

// The voicing folders there are now: a batch judges against these what it would replace, since
// folders of its own runs appear while it works.
std::set<std::string> voicingsMadeBefore(const RootFolder& root) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator entry(root.matrices(), ec), end; !ec && entry != end; entry.increment(ec))
        if (entry->is_directory(ec)) names.insert(entry->path().filename().string());
    return names;
}

// One question for every voicing a batch would replace, naming the first few.
std::string replaceQuestion(const std::vector<std::string>& voicings) {
    constexpr std::size_t kNamed = 10;
    const bool one = voicings.size() == 1;
    std::string text = std::to_string(voicings.size()) + (one ? " voicing exists" : " voicings exist") +
                       " already and would be replaced:";
    for (std::size_t i = 0; i < voicings.size() && i < kNamed; ++i) text += "\n  " + voicings[i];
    if (voicings.size() > kNamed) text += "\n  … and " + std::to_string(voicings.size() - kNamed) + " more";
    return text + "\nReplace " + (one ? "it?" : "them?") + " (No processes only the other recordings.)";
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
        if (voicingNameOf(file).empty())
            return RefusedRecording{file, "its name leaves no voicing name once \\/:*?<>|,. are dropped",
                                    true};
        const std::vector<std::int16_t> samples = ReadVoiceSamples(path, kind);
        if (samples.empty()) return RefusedRecording{file, "it holds no samples", false};
        if (std::all_of(samples.begin(), samples.end(), [](std::int16_t v) { return v == 0; }))
            return RefusedRecording{file, "it is silent", false};
    } catch (const std::exception&) {
        // Gone or unreadable: the run reports it.
    }
    return std::nullopt;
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
    try {
        const ImportResult made = importRecording(state.wavesFolder() / refused.file, state.wavesFolder());
        RereadListing(state);
        chooseByName(state, made.fileName, hooks.message);
    } catch (const ImportError& e) {
        showMessage(hooks.message, e.what());
    }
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

// CheckWave; a batch whose runs go on states of their own leaves the window's surfaces as they are.
void checkChosen(ProcessingWindowState& state, int index, const MessageFn& message, bool clearSurfaces) {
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
    if (!clearSurfaces) return;
    clearWorkingSurfaces(processing);
    for (int k = 1; k <= 6; ++k) state.pictureVisible[k] = true;
    state.pictureVisible[7] = false;
}

} // namespace

void CheckWave(ProcessingWindowState& state, int index, const MessageFn& message) {
    checkChosen(state, index, message, true);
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

using RunFn = std::function<RunOutcome(ProcessingState&, const ProcessingHooks&)>;

// A batch reads the listing again itself before its next pick: relist false leaves that to it.
RunOutcome runSequence(ProcessingWindowState& state, const ProcessingWindowHooks& hooks, const RunFn& run,
                       bool relist = true) {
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
    if (relist) RereadListing(state);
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
    const std::string file = state.selectedFile;
    if (!file.empty()) {
        if (const std::optional<RefusedRecording> refused = refusalAtProcess(state, file)) {
            resolveRefused(state, hooks, *refused);
            return RunOutcome{false, {}, "\"" + file + "\" was not processed: " + refused->reason + "."};
        }
        const std::string voicing = voicingNameOf(file);
        if (hooks.ask && voicingExists(state, file) &&
            !hooks.ask("The voicing \"" + voicing +
                       "\" exists already. Replace it with a new one made from \"" + file + "\"?"))
            return RunOutcome{false, {}, "The voicing \"" + voicing + "\" was kept."};
    }
    return runSequence(state, hooks, runProcessing);
}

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

namespace {

// Recordings of a batch running side by side, each on a thread and a ProcessingState of its own,
// handing the program's generator from one to the next in the order they were started.
class SideRuns {
  public:
    // Up to jobs runs at once, but no more than there are cores: a run's state takes some ten
    // megabytes, and a run beyond the cores gains nothing.
    SideRuns(ProcessingState& shared, const ProcessingWindowHooks& hooks, std::size_t jobs)
        : shared_(shared), hooks_(hooks),
          laneLimit_(std::min<std::size_t>(jobs, std::max(1u, std::thread::hardware_concurrency()))) {
        std::promise<Random> first;
        first.set_value(shared.program.random);
        generator_ = first.get_future().share();
        if (hooks.convertToPng)
            convertOneByOne_ = [convert = hooks.convertToPng](const std::vector<PngConversion>& all) {
                std::vector<std::string> results;
                for (const PngConversion& conversion : all) {
                    const std::vector<std::string> one = convert({conversion});
                    results.push_back(one.empty() ? "the converter gave no result" : one.front());
                }
                return results;
            };
    }
    SideRuns(const SideRuns&) = delete;
    SideRuns& operator=(const SideRuns&) = delete;
    ~SideRuns() {
        for (Run& run : running_)
            if (run.outcome.valid()) run.outcome.wait();
    }

    bool running() const { return !running_.empty(); }
    bool full() const { return idle_.empty() && lanes_.size() >= laneLimit_; }
    bool runningVoicing(const std::string& voicing) const {
        return std::any_of(running_.begin(), running_.end(),
                           [&](const Run& run) { return run.item.voicingName == voicing; });
    }

    void start(BatchItem item, std::chrono::steady_clock::time_point started, const std::string& file,
               WaveKind kind) {
        if (idle_.empty()) {
            // Made when first needed, so that a short batch makes no more than it uses.
            auto made = std::make_unique<Lane>(shared_.program);
            BuildChartTables(made->processing);
            // A core each: the stages keep to their thread, the pictures are converted one by one.
            made->processing.mayUseSecondThread = false;
            idle_.push_back(made.get());
            lanes_.push_back(std::move(made));
        }
        Lane* lane = idle_.back();
        idle_.pop_back();
        lane->processing.recordingFile = file;
        lane->processing.waveKind = kind;
        clearWorkingSurfaces(lane->processing);
        lane->messages.clear();

        auto handed = std::make_shared<std::promise<Random>>();
        DrawTurn turn{[before = generator_] { return before.get(); },
                      [handed](Random after) { handed->set_value(after); }};
        generator_ = handed->get_future().share();
        // Off this thread nothing may touch the window: the messages wait for the report.
        ProcessingHooks quiet;
        quiet.message = [lane](const std::string& text) { lane->messages.push_back(text); };
        quiet.convertToPng = convertOneByOne_;
        running_.push_back({std::move(item), started, lane, lane->give([lane, quiet, turn = std::move(turn)] {
                                try {
                                    return runProcessingInTurn(lane->processing, quiet, turn);
                                } catch (const std::exception& e) {
                                    return RunOutcome{false, {}, e.what()};
                                }
                            })});
    }

    // Waits for the oldest run and gives its item, its messages said.
    std::pair<BatchItem, std::chrono::steady_clock::time_point> collectOldest() {
        Run run = std::move(running_.front());
        running_.pop_front();
        if (hooks_.yield)
            while (run.outcome.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
                hooks_.yield();
        const RunOutcome outcome = run.outcome.get();
        for (const std::string& text : run.lane->messages) showMessage(hooks_.message, text);
        if (!outcome.ok)
            showMessage(hooks_.message,
                        outcome.message.empty() ? "The processing run failed." : outcome.message);
        run.item.result = outcome.ok ? BatchResult::Processed : BatchResult::Failed;
        idle_.push_back(run.lane);
        return {std::move(run.item), run.started};
    }

    // Once every run is collected: the shared generator as the last run left it.
    void handBackGenerator() {
        if (laneLimit_ == 0) return; // the runs drew from it themselves
        try {
            shared_.program.random = generator_.get();
        } catch (const std::exception&) {
            // A run that could not hand it on has said why; the generator stays where it was.
        }
    }

  private:
    // A state and a thread of its own, kept for the whole batch, so that what a thread keeps for
    // its next run (transform scratch, its share of the heap) is ready for the next recording.
    struct Lane {
        explicit Lane(const ProgramState& shared)
            : program{shared.root, {}, {}}, processing(program), thread([this] { work(); }) {}
        Lane(const Lane&) = delete;
        Lane& operator=(const Lane&) = delete;
        ~Lane() {
            {
                const std::lock_guard<std::mutex> hold(mutex);
                closing = true;
            }
            wake.notify_one();
            thread.join();
        }

        std::future<RunOutcome> give(std::function<RunOutcome()> job) {
            std::packaged_task<RunOutcome()> task(std::move(job));
            std::future<RunOutcome> outcome = task.get_future();
            {
                const std::lock_guard<std::mutex> hold(mutex);
                pending = std::move(task);
            }
            wake.notify_one();
            return outcome;
        }

        ProgramState program;
        ProcessingState processing;
        std::vector<std::string> messages;

      private:
        void work() {
            for (;;) {
                std::packaged_task<RunOutcome()> task;
                {
                    std::unique_lock<std::mutex> hold(mutex);
                    wake.wait(hold, [this] { return pending.valid() || closing; });
                    if (!pending.valid()) return;
                    task = std::move(pending);
                }
                task();
            }
        }

        std::mutex mutex;
        std::condition_variable wake;
        std::packaged_task<RunOutcome()> pending;
        bool closing = false;
        std::thread thread; // last: it starts once everything it uses is made
    };
    struct Run {
        BatchItem item;
        std::chrono::steady_clock::time_point started;
        Lane* lane;
        std::future<RunOutcome> outcome;
    };

    ProcessingState& shared_;
    const ProcessingWindowHooks& hooks_;
    std::size_t laneLimit_;
    std::vector<std::unique_ptr<Lane>> lanes_;
    std::vector<Lane*> idle_;
    std::deque<Run> running_;
    std::shared_future<Random> generator_;
    PngConverter convertOneByOne_;
};

} // namespace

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
    // Asked once, before anything runs: whether the voicings made before may be replaced. A
    // recording saved meanwhile over one of them gets the same answer; when nothing was asked, the
    // window keeps it and the command line replaces it.
    RereadListing(state);
    const std::set<std::string> madeBefore = voicingsMadeBefore(state.processing.program.root);
    std::vector<std::string> wouldReplace;
    for (const std::string& file : state.fileEntries) {
        const std::string voicing = voicingNameOf(file);
        if (madeBefore.contains(voicing) &&
            std::find(wouldReplace.begin(), wouldReplace.end(), voicing) == wouldReplace.end())
            wouldReplace.push_back(voicing);
    }
    bool replace = !hooks.ask;
    if (!wouldReplace.empty() && hooks.ask) replace = hooks.ask(replaceQuestion(wouldReplace));

    state.batchRunning = true;
    std::set<std::string> tried;

    // With more than one job, recordings run side by side on states of their own, and their
    // draws from the program's generator wait their turn: each run gets the generator as the run
    // before it left it, so the voicings are those of a batch that runs one recording at a time.
    // They are reported in listing order.
    const std::size_t sideBySide = jobs > 1 ? static_cast<std::size_t>(jobs) : 0;
    SideRuns side(state.processing, hooks, sideBySide);
    // The voicing a one-at-a-time batch would name last: that of its last complete run.
    std::string lastProcessed = state.processing.program.processedVoicing;

    const auto report = [&](BatchItem item, std::chrono::steady_clock::time_point started) {
        item.milliseconds = millisecondsSince(started);
        item.replaced = item.replaced && item.result == BatchResult::Processed;
        if (item.result == BatchResult::Processed) lastProcessed = item.voicingName;
        if (hooks.batchItemDone) hooks.batchItemDone(item);
        items.push_back(std::move(item));
    };
    const auto collectAll = [&] {
        while (side.running()) {
            auto [item, started] = side.collectOldest();
            report(std::move(item), started);
        }
    };

    for (;;) {
        RereadListing(state);
        if (!state.listingError.empty()) {
            // Without a listing the batch cannot tell what waits, nor what is hidden from it.
            collectAll();
            showMessage(hooks.message, state.listingError);
            break;
        }
        const auto next = std::find_if(state.fileEntries.begin(), state.fileEntries.end(),
                                       [&](const std::string& name) { return !tried.contains(name); });
        if (next == state.fileEntries.end()) {
            if (!side.running()) break;
            // Read the listing again once they are done: a recording may have been saved meanwhile.
            collectAll();
            continue;
        }
        tried.insert(*next);

        const auto started = std::chrono::steady_clock::now();
        BatchItem item;
        item.file = *next;
        item.replaced = madeBefore.contains(voicingNameOf(item.file));
        if (item.replaced && !replace) {
            item.result = BatchResult::Kept; // left waiting, not even checked
            collectAll();
            report(std::move(item), started);
            continue;
        }
        // What the check says of this recording comes after what the runs still going say.
        std::vector<std::string> checkSaid;
        checkChosen(
            state, static_cast<int>(next - state.fileEntries.begin()),
            [&](const std::string& text) { checkSaid.push_back(text); }, sideBySide == 0);
        item.kind = state.processing.waveKind;
        if (state.selectedFile.empty()) {
            item.result = BatchResult::Failed; // could not be read; the check said why
        } else if (item.kind == WaveKind::Empty) {
            leaveRejection(state);
            item.result = BatchResult::Rejected;
        } else if (sideBySide == 0) {
            const RunOutcome outcome = runSequence(state, hooks, runProcessing, false);
            item.voicingName = outcome.voicingName;
            item.result = outcome.ok ? BatchResult::Processed : BatchResult::Failed;
        } else {
            // Two recordings of one voicing name share a folder: the earlier one finishes first.
            item.voicingName = voicingNameOf(state.selectedFile);
            if (side.runningVoicing(item.voicingName)) collectAll();
            while (side.full()) {
                auto [done, doneStarted] = side.collectOldest();
                report(std::move(done), doneStarted);
            }
            side.start(std::move(item), started, state.selectedFile, state.processing.waveKind);
            continue;
        }
        // Reported in listing order: those still running come first.
        collectAll();
        for (const std::string& text : checkSaid) showMessage(hooks.message, text);
        report(std::move(item), started);
    }
    side.handBackGenerator();
    state.processing.program.processedVoicing = lastProcessed;
    state.batchRunning = false;
    state.batch.enabled = !state.fileEntries.empty();
    return items;
}

int batchExitStatus(const std::vector<BatchItem>& items, const std::string& listingError) {
    if (!listingError.empty()) return 1;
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
