#pragma once

#include "quenmoor/analysis/processing_run.h"
#include "quenmoor/analysis/processing_state.h"
#include "quenmoor/analysis/sung_pitch.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenmoor {

// Kept: its voicing exists already and the user chose to keep that rather than replace it.
enum class BatchResult { Processed, Rejected, Failed, Kept };

// One recording as the batch left it.
struct BatchItem {
    std::string file;
    WaveKind kind = WaveKind::Empty;
    std::string voicingName; // empty when no run was made
    BatchResult result = BatchResult::Failed;
    long long milliseconds = 0;
    bool replaced = false;          // processed over a voicing of the same name made before the batch
    std::optional<SungPitch> pitch; // of the voicing made, named at the hooks' reference pitch
};

// "ok", "rejected", "failed" or "kept".
const char* batchResultText(BatchResult result);
// The result as a line says it: "ok · A3 −2.1 ¢" or "ok · no clear pitch" for a voicing made,
// else the result alone.
std::string batchResultLine(const BatchItem& item);

// A yes-or-no question to the user; true for yes.
using QuestionFn = std::function<bool(const std::string& question)>;

// What a batch needs from the window or tool that drives it. The last four let a window follow the
// batch on its controls; the tool leaves them unset.
struct BatchHooks {
    YieldFn yield;     // let pending window events run
    MessageFn message; // message box, or standard error
    PngConverter convertToPng;
    std::function<void(int surface, bool shown)> showSurface; // of the runs on the shared state
    std::function<void(const BatchItem&)> itemDone;           // each recording the batch is done with
    // Before replacing a voicing made before. Without it (the command line, whose scripts rely on
    // it) voicings are replaced unasked, and each item says so.
    QuestionFn ask;
    // The reference pitch of A4 that the items' sung pitches are named at.
    double referencePitch = kDefaultReferencePitch;

    // The lock is held and the question answered: the batch is under way.
    std::function<void()> started;
    // Waves was listed: its .wav files in order, or why it could not be listed.
    std::function<void(const std::vector<std::string>& files, const std::string& listingError)> listed;
    // The file check of the recording at index of that listing: its kind, or that it could not be read.
    std::function<void(std::size_t index, WaveKind kind, bool readable)> checked;
    // Around a run on the shared state (one job): before it starts, and once it is over and said.
    std::function<void()> runStarting, runEnded;
};

// Every recording of the batch in order, and why Waves could not be listed when the batch ended
// for that (empty otherwise).
struct BatchOutcome {
    std::vector<BatchItem> items;
    std::string listingError;
};

// runProcessing on state.recordingFile, with a failure said through the message hook and
// program.processedVoicing left naming the voicing it named before: a failed run names no new
// voicing, so that the viewer never chooses a half-made one.
RunOutcome runProcessingSaid(ProcessingState& state, const ProcessingHooks& hooks);

// Every recording of Waves, in listing order, reading the listing again before each one so that
// a recording saved meanwhile is taken too. A Waves folder that cannot be listed ends the batch,
// said through the message hook. A recording the check rejects is left in Waves untouched and never
// run; one that cannot be read or whose run fails stays there as well. Each recording is tried
// once, so the batch always ends. Before anything runs it asks once whether to replace the voicings
// that exist already; on a no, their recordings are kept waiting (a recording saved meanwhile over
// such a voicing too). The whole batch holds the root folder's run lock. Reports each recording
// through itemDone and returns them all in order.
//
// With jobs above 1, up to jobs recordings (at most one per core) run side by side, each on a
// thread and a state of its own and on one core, taking the generator's draws in turn in listing
// order: the voicings, the messages and the generator after the batch are byte for byte those of
// jobs = 1. The shared state's surfaces do not show those runs. With one job the recordings run on
// state, whose chart tables must be built.
BatchOutcome Batch(ProcessingState& state, const BatchHooks& hooks, int jobs = 1);

// The exit status of a batch for the command line: 0 when every recording was processed and Waves
// could be listed, else 1.
int batchExitStatus(const std::vector<BatchItem>& items, const std::string& listingError = {});

} // namespace quenmoor
