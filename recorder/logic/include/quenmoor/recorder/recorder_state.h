#pragma once

#include "quenmoor/analysis/messages.h"
#include "quenmoor/import/audio_decoding.h"
#include "quenmoor/recorder/level_meter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quenmoor {

// A yes-or-no question to the user; true for yes.
using AskFn = std::function<bool(const std::string& question)>;

struct RecorderHooks {
    MessageFn message;
    AskFn ask;
};

// Everything the recorder window shows, as plain data.
struct RecorderState {
    // The hidden, read-only recording template the recorder was started on; recordings are saved
    // beside it, never over it.
    std::filesystem::path recordingTemplate;

    bool recording = false;
    // What came in since "Record", in the input's own rate and channel count.
    DecodedAudio captured;
    // The input delivered mono 32000 Hz 16-bit: the samples are kept bit for bit, without dither.
    bool exactVoiceFormat = false;
    LevelMeter meter;

    std::string savedFile;  // the name of the last recording saved, empty before the first
    bool takeSaved = false; // what was captured since "Record" has been saved

    std::filesystem::path folder() const { return recordingTemplate.parent_path(); }
};

// "Record": forgets what was captured before and starts taking sound of this rate and channel count.
void BeginRecording(RecorderState& state, int sampleRate, int channels, bool exactVoiceFormat);

// A block of interleaved samples (full scale at ±1) from the input.
void TakeCaptured(RecorderState& state, std::span<const float> samples);

// "Stop": keeps what was captured for saving.
void EndRecording(RecorderState& state);

// The length of what was captured, e.g. "0:03.2".
std::string ElapsedText(const RecorderState& state);

// What was captured as a "voice" recording's samples: mono 32000 Hz 16-bit.
std::vector<std::int16_t> RecordedVoiceSamples(const RecorderState& state);

// Something was captured and not saved since: closing would lose it.
bool HasUnsavedTake(const RecorderState& state);

// A take whose peak lies below this is flagged before it is saved: a microphone muted, turned down
// or far away gives nothing worth analysing.
inline constexpr double kQuietTakeDb = -40;
// The peak of what was captured, in decibels below full scale; LevelMeter::kFloorDb for silence.
double TakePeakDb(const RecorderState& state);
// What to tell the user of a silent or too quiet take before it is saved; empty for a take with
// sound in it, and while recording or with nothing captured.
std::string QuietTakeWarning(const RecorderState& state);

// "Save": writes what was captured as a "voice" recording named typedName (".wav" added when
// missing) in the template's folder. Refuses an empty name, a path, a hidden name, the template
// itself and a read-only or hidden file; asks before replacing an existing recording, and before
// saving a silent or too quiet take. Returns whether it saved; every refusal or failure is told
// through the message hook.
bool SaveRecording(RecorderState& state, const std::string& typedName, const RecorderHooks& hooks);

} // namespace quenmoor
