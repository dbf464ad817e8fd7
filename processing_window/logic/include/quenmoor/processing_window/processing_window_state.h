#pragma once

#include "quenmoor/analysis/batch.h"
#include "quenmoor/analysis/processing_run.h"
#include "quenmoor/analysis/processing_state.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quenmoor {

// Whether a control of the window can be used and is shown.
struct ControlState {
    bool enabled = true;
    bool visible = true;
};

// Everything the processing window shows, as plain data: the run's state plus the state of each
// control. The window copies it onto its widgets after every procedure and at every yield.
struct ProcessingWindowState {
    explicit ProcessingWindowState(ProgramState& program) : processing(program) {}

    ProcessingState processing;

    std::string selectedFile;             // file name (no folder) of the recording chosen in File1
    std::string rejectedFile;             // the recording the file check rejected last
    std::string rejectedReason;           // what is wrong with it, while its button shows
    bool listRefreshOn = false;           // while set, the Refresher re-reads File1's listing
    bool batchRunning = false;            // "Batch Process" is working through the folder
    std::array<bool, 8> pictureVisible{}; // Picture1..Picture7 at 1..7

    ControlState file1;                 // the list of recordings waiting in Waves
    ControlState recorder;              // "Record"
    ControlState badFile{true, false};  // "Incompatible .wav file - click to delete."
    ControlState batch{false, false};   // "Batch Process", never shown
    ControlState sequence{false, true}; // "Process"
    ControlState done;                  // "Close"
    ControlState waveMap{false, false}, logFft{false, false}, saveMaps{false, false};
    bool refresherRunning = true; // the 4096 ms listing timer

    std::vector<std::string> fileEntries; // File1's listing
    std::string listingError;             // why Waves could not be listed when last read; empty when it was
    int selectedIndex = -1;               // File1's selection, -1 for none
    // The window's result line: what the last run, batch or conversion did; empty before any.
    std::string status;

    std::filesystem::path wavesFolder() const { return processing.program.root.waves(); }
};

// Starts an outside program detached, with an argument list, in a working folder; false when it
// could not be started.
using ProgramStarter =
    std::function<bool(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& workingFolder)>;

// What the user chose for a recording the file check refused.
enum class RejectionChoice {
    Convert, // make a "voice" recording of it under a new name; the original goes to Waves/Originals
    Delete,
    Keep, // leave it in Waves and go back to the state without a selection
};

// A recording the file check or "Process" refused, as the user is told of it.
struct RefusedRecording {
    std::string file;        // its name in Waves
    std::string reason;      // e.g. "44100 Hz, 2 channels, 16-bit: needs mono 32000 Hz 16-bit or …"
    bool convertible = true; // false where a converted copy would be refused just the same
};

// Asks what to do with a refused recording.
using RejectionChoiceFn = std::function<RejectionChoice(const RefusedRecording& refused)>;

// What the procedures need from the window around them.
struct ProcessingWindowHooks {
    YieldFn yield;     // copy the state onto the widgets and let pending window events run
    MessageFn message; // message box
    PngConverter convertToPng;
    ProgramStarter startProgram;
    std::function<void(const BatchItem&)> batchItemDone; // each recording the batch is done with
    RejectionChoiceFn chooseForRejected;                 // without it a refused recording is kept
    // Before replacing a voicing made before. Without it (the command line, whose scripts rely on
    // it) voicings are replaced unasked, and each batch item says so.
    QuestionFn ask;
    // Something more to say of a voicing just made (its sung pitch, say), added to the result line;
    // without it the line names the voicing and the time.
    std::function<std::string(const std::string& voicing)> describeMade;
};

inline constexpr const char* kRecordingTemplate = "(voice32k).wav";
// Where a converted recording's original is kept, inside Waves, out of the waiting list.
inline constexpr const char* kOriginalsFolder = "Originals";
inline constexpr const char* kBadFileCaption = "Incompatible .wav file - click to delete.";

// The recorder program in the source folder: "sndrec32.exe" on Windows, "recorder" elsewhere.
std::filesystem::path recorderProgram(const RootFolder& root);

// Window opened: lists Waves, hides the surfaces, builds the chart tables, arms "Batch Process"
// when something waits, enables "Close" and turns the listing refresh on.
void OpenProcessingWindow(ProcessingWindowState& state);

// Re-reads File1's listing; the selection is lost, so "Process" is disabled again. A Waves folder
// that cannot be listed leaves listingError saying why.
void RereadListing(ProcessingWindowState& state);

// File1 clicked on entry index: judges the recording and either prepares the window for a run or
// shows the rejection button. A recording that can no longer be read is reported and the listing
// read again.
void CheckWave(ProcessingWindowState& state, int index, const MessageFn& message = {});

// The first line of what the rejection button and its choice say: "<file>" cannot be processed:
// <reason>.
std::string refusalLine(const RefusedRecording& refused);
// The rejection button's tool tip: what is wrong with the recording and what a click offers; empty
// while no recording is rejected.
std::string rejectionToolTip(const ProcessingWindowState& state);

// Deletes the rejected recording and returns to the state without selection.
void DeleteRejected(ProcessingWindowState& state, const ProcessingWindowHooks& hooks);

// The rejection button: tells what is wrong with the rejected recording and lets the user convert it
// (the converted recording is then chosen, ready for "Process"), delete it or keep it. Either way
// the window returns to a usable state.
void ResolveRejected(ProcessingWindowState& state, const ProcessingWindowHooks& hooks);

// Sound files dropped on the window or chosen with "Add recordings…": each is taken into Waves as a
// new recording (converted to "voice" unless it is "voice" or "phone" already). Files that cannot be
// taken in are told in one message. Does nothing while a run or a rejection holds the list. Returns
// the names of the new recordings.
std::vector<std::string> AddRecordings(ProcessingWindowState& state,
                                       const std::vector<std::filesystem::path>& files,
                                       const ProcessingWindowHooks& hooks);

// "Process": one processing run on the selection, with every control that could start another
// operation (and File1) disabled while it runs. The run itself refuses a recording it may not
// process. When the voicing exists already it asks before replacing it; a recording that changed
// since its check and is now refused gets the rejection choice instead. A failed or refused run is
// shown through the message hook; the window stays usable either way.
RunOutcome Sequence(ProcessingWindowState& state, const ProcessingWindowHooks& hooks);

// What the window says after a run, so that a user sees it worked once the pictures are gone:
// "<voicing> made in 4.2 s", or "Not made: <why>" (the message's first line).
std::string RunStatus(const RunOutcome& outcome, long long milliseconds);
// The same after a batch: how many of the recordings were made, and in how long.
std::string BatchStatus(const std::vector<BatchItem>& items, long long milliseconds);

// "Batch Process": the batch of every recording waiting in Waves (see Batch on a ProcessingState),
// with the window following it: the listing and the chosen recording shown as the batch reads and
// checks them, the controls disabled around each run. Only the window's state is left as it would
// be; with jobs above 1 its surfaces do not show the runs side by side.
std::vector<BatchItem> Batch(ProcessingWindowState& state, const ProcessingWindowHooks& hooks, int jobs = 1);

// "Record": puts the hidden, read-only recording template into Waves and starts the recorder on it,
// in the Waves folder, so that a recording saved there under a new name is listed. A missing
// template or recorder is reported through the message hook.
void StartRecorder(ProcessingWindowState& state, const ProcessingWindowHooks& hooks);

// Refresher tick: re-reads the listing while the listing refresh is on.
void RefresherTick(ProcessingWindowState& state);

} // namespace quenmoor
