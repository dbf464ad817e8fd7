#pragma once

#include "quenmoor/analysis/processing_run.h"
#include "quenmoor/analysis/processing_state.h"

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

    ControlState file1;                 // the list of recordings waiting in Waves
    ControlState recorder;              // "Record"
    ControlState badFile{true, false};  // "Incompatible .wav file - click to delete."
    ControlState batch{false, false};   // "Batch Process", never shown
    ControlState sequence{false, true}; // "Process"
    ControlState done;                  // "Close"
    ControlState waveMap{false, false}, logFft{false, false}, saveMaps{false, false};
    bool refresherRunning = true; // the 4096 ms listing timer

    std::vector<std::string> fileEntries; // File1's listing
    int selectedIndex = -1;               // File1's selection, -1 for none

    std::filesystem::path wavesFolder() const { return processing.program.root.waves(); }
};

// Starts an outside program detached, with an argument list, in a working folder; false when it
// could not be started.
using ProgramStarter =
    std::function<bool(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& workingFolder)>;

// What the procedures need from the window around them.
struct ProcessingWindowHooks {
    YieldFn yield;     // copy the state onto the widgets and let pending window events run
    MessageFn message; // message box
    PngConverter convertToPng;
    ProgramStarter startProgram;
};

inline constexpr const char* kRecordingTemplate = "(voice32k).wav";
inline constexpr const char* kBadFileCaption = "Incompatible .wav file - click to delete.";

// The recorder program in the source folder: "sndrec32.exe" on Windows, "recorder" elsewhere.
std::filesystem::path recorderProgram(const RootFolder& root);

// Window opened: lists Waves, hides the surfaces, builds the chart tables, arms "Batch Process"
// when something waits, enables "Close" and turns the listing refresh on.
void OpenProcessingWindow(ProcessingWindowState& state);

// Re-reads File1's listing; the selection is lost, so "Process" is disabled again.
void RereadListing(ProcessingWindowState& state);

// File1 clicked on entry index: judges the recording and either prepares the window for a run or
// shows the rejection button. A recording that can no longer be read is reported and the listing
// read again.
void CheckWave(ProcessingWindowState& state, int index, const MessageFn& message = {});

// The rejection button: deletes the rejected recording and returns to the state without selection.
void DeleteRejected(ProcessingWindowState& state, const ProcessingWindowHooks& hooks);

// "Process": one processing run on the accepted selection, with every control that could start
// another operation (and File1) disabled while it runs. A failed run is shown through the message
// hook; the window stays usable either way.
RunOutcome Sequence(ProcessingWindowState& state, const ProcessingWindowHooks& hooks);

// "Batch Process": runs every recording of Waves that it can process, in listing order. A recording
// the check rejects or a run refuses is skipped and left in Waves untouched; each recording is tried
// once, so the command always ends. Returns the outcomes of the runs it made.
std::vector<RunOutcome> Batch(ProcessingWindowState& state, const ProcessingWindowHooks& hooks);

// "Record": puts the hidden, read-only recording template into Waves and starts the recorder on it,
// in the Waves folder, so that a recording saved there under a new name is listed. A missing
// template or recorder is reported through the message hook.
void StartRecorder(ProcessingWindowState& state, const ProcessingWindowHooks& hooks);

// Refresher tick: re-reads the listing while the listing refresh is on.
void RefresherTick(ProcessingWindowState& state);

} // namespace quenmoor
