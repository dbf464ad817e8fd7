#include "quenmoor/analysis/batch.h"

#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/run_lock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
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

std::string batchResultLine(const BatchItem& item) {
    std::string line = batchResultText(item.result);
    if (item.result != BatchResult::Processed) return line;
    return line + " \u00B7 " + (item.pitch ? noteText(item.pitch->note) : sungPitchText(std::nullopt));
}

RunOutcome runProcessingSaid(ProcessingState& state, const ProcessingHooks& hooks) {
    const std::string previousVoicing = state.program.processedVoicing;
    RunOutcome outcome;
    try {
        outcome = runProcessing(state, hooks);
    } catch (const std::exception& e) {
        outcome = RunOutcome{false, {}, e.what()};
    }
    if (!outcome.ok) {
        state.program.processedVoicing = previousVoicing;
        showMessage(hooks.message, outcome.message.empty() ? "The processing run failed." : outcome.message);
    }
    return outcome;
}

namespace {

long long millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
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

// Recordings of a batch running side by side, each on a thread and a ProcessingState of its own,
// handing the program's generator from one to the next in the order they were started.
class SideRuns {
  public:
    // Up to jobs runs at once, but no more than there are cores: a run's state takes some ten
    // megabytes, and a run beyond the cores gains nothing.
    SideRuns(ProcessingState& shared, const BatchHooks& hooks, std::size_t jobs)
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
    const BatchHooks& hooks_;
    std::size_t laneLimit_;
    std::vector<std::unique_ptr<Lane>> lanes_;
    std::vector<Lane*> idle_;
    std::deque<Run> running_;
    std::shared_future<Random> generator_;
    PngConverter convertOneByOne_;
};

void call(const std::function<void()>& hook) {
    if (hook) hook();
}

} // namespace

BatchOutcome Batch(ProcessingState& state, const BatchHooks& hooks, int jobs) {
    BatchOutcome batch;
    std::vector<BatchItem>& items = batch.items;
    const RootFolder& root = state.program.root;
    // The whole batch is one turn on the root folder: no other run slips in between its recordings.
    std::optional<RunLock> lock;
    try {
        lock.emplace(root, kRunLockWait, hooks.yield);
    } catch (const std::exception& e) {
        showMessage(hooks.message, std::string("Batch Process did not start. ") + e.what());
        return batch;
    }
    std::vector<std::string> files;
    const auto relist = [&] {
        std::error_code error;
        files = listFiles(root.waves(), ".wav", error);
        batch.listingError = error ? listingFailure(root.waves(), error) : std::string{};
        if (hooks.listed) hooks.listed(files, batch.listingError);
    };

    // Asked once, before anything runs: whether the voicings made before may be replaced. A
    // recording saved meanwhile over one of them gets the same answer; when nothing was asked, the
    // window keeps it and the command line replaces it.
    relist();
    const std::set<std::string> madeBefore = voicingsMadeBefore(root);
    std::vector<std::string> wouldReplace;
    for (const std::string& file : files) {
        const std::string voicing = voicingNameOf(file);
        if (madeBefore.contains(voicing) &&
            std::find(wouldReplace.begin(), wouldReplace.end(), voicing) == wouldReplace.end())
            wouldReplace.push_back(voicing);
    }
    bool replace = !hooks.ask;
    if (!wouldReplace.empty() && hooks.ask) replace = hooks.ask(replaceQuestion(wouldReplace));

    call(hooks.started);
    std::set<std::string> tried;

    // With more than one job, recordings run side by side on states of their own, and their
    // draws from the program's generator wait their turn: each run gets the generator as the run
    // before it left it, so the voicings are those of a batch that runs one recording at a time.
    // They are reported in listing order.
    const std::size_t sideBySide = jobs > 1 ? static_cast<std::size_t>(jobs) : 0;
    SideRuns side(state, hooks, sideBySide);
    // The voicing a one-at-a-time batch would name last: that of its last complete run.
    std::string lastProcessed = state.program.processedVoicing;
    const ProcessingHooks runHooks{hooks.yield, hooks.message, hooks.convertToPng, hooks.showSurface};

    const auto report = [&](BatchItem item, std::chrono::steady_clock::time_point started) {
        item.milliseconds = millisecondsSince(started);
        item.replaced = item.replaced && item.result == BatchResult::Processed;
        if (item.result == BatchResult::Processed) {
            lastProcessed = item.voicingName;
            item.pitch = sungPitchOfVoicing(state.program.root, item.voicingName, hooks.referencePitch);
        }
        if (hooks.itemDone) hooks.itemDone(item);
        items.push_back(std::move(item));
    };
    const auto collectAll = [&] {
        while (side.running()) {
            auto [item, started] = side.collectOldest();
            report(std::move(item), started);
        }
    };

    for (;;) {
        relist();
        if (!batch.listingError.empty()) {
            // Without a listing the batch cannot tell what waits, nor what is hidden from it.
            collectAll();
            showMessage(hooks.message, batch.listingError);
            break;
        }
        const auto next = std::find_if(files.begin(), files.end(),
                                       [&](const std::string& name) { return !tried.contains(name); });
        if (next == files.end()) {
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
        bool readable = true;
        state.waveKind = WaveKind::Empty;
        try {
            state.waveKind = checkWaveFile(root.waves() / item.file);
        } catch (const std::exception& e) {
            // Gone or unreadable since the listing was read: nothing to judge, nothing to delete.
            checkSaid.push_back(e.what());
            readable = false;
        }
        item.kind = state.waveKind;
        // A recording with no sound in it is refused as "Process" refuses it, with its message.
        std::string soundless;
        if (readable && item.kind != WaveKind::Empty) {
            try {
                soundless = soundRefusal(root.waves() / item.file, item.kind);
            } catch (const std::exception&) {
                // Unreadable since its check: the run says so.
            }
        }
        if (!soundless.empty()) checkSaid.push_back(notProcessedMessage(item.file, soundless));
        const WaveKind accepted = soundless.empty() ? item.kind : WaveKind::Empty;
        // A run on the shared state starts on cleared surfaces; runs side by side clear their own.
        if (readable && accepted != WaveKind::Empty && sideBySide == 0) clearWorkingSurfaces(state);
        if (hooks.checked) hooks.checked(static_cast<std::size_t>(next - files.begin()), accepted, readable);

        if (!readable) {
            item.result = BatchResult::Failed; // the check said why
        } else if (accepted == WaveKind::Empty) {
            item.result = BatchResult::Rejected; // left in Waves untouched
        } else if (sideBySide == 0) {
            call(hooks.runStarting);
            state.recordingFile = item.file;
            const RunOutcome outcome = runProcessingSaid(state, runHooks);
            runHooks.letEventsRun();
            call(hooks.runEnded);
            item.voicingName = outcome.voicingName;
            item.result = outcome.ok ? BatchResult::Processed : BatchResult::Failed;
        } else {
            // Two recordings of one voicing name share a folder: the earlier one finishes first.
            item.voicingName = voicingNameOf(item.file);
            if (side.runningVoicing(item.voicingName)) collectAll();
            while (side.full()) {
                auto [done, doneStarted] = side.collectOldest();
                report(std::move(done), doneStarted);
            }
            const std::string file = item.file;
            side.start(std::move(item), started, file, state.waveKind);
            continue;
        }
        // Reported in listing order: those still running come first.
        collectAll();
        for (const std::string& text : checkSaid) showMessage(hooks.message, text);
        report(std::move(item), started);
    }
    side.handBackGenerator();
    state.program.processedVoicing = lastProcessed;
    return batch;
}

int batchExitStatus(const std::vector<BatchItem>& items, const std::string& listingError) {
    if (!listingError.empty()) return 1;
    for (const BatchItem& item : items)
        if (item.result != BatchResult::Processed) return 1;
    return 0;
}

} // namespace quenmoor
