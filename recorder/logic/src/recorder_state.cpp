/*
 * Keeps one recording take in RecorderState and turns it into a saved voice file. BeginRecording
 * replaces the take with an empty buffer, TakeCaptured appends interleaved samples only while
 * recording is set, and EndRecording clears that flag. SaveRecording refuses while recording, so
 * calls run Begin, Take, End, then Save. Refusals and write failures go to the message hook, and
 * replacing a file or keeping a quiet take must be confirmed through the ask hook. Only a
 * successful write sets takeSaved, which HasUnsavedTake reads and the next BeginRecording clears.
 */
#include "quenmoor/recorder/recorder_state.h"

#include "quenmoor/import/voice_conversion.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/random.h"
#include "quenmoor/platform/text_case.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <system_error>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

// Strips leading and trailing spaces and tabs only, and gives an empty string when nothing else is
// left; "  take 1\t" becomes "take 1".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The file name the typed name stands for, or the reason it cannot be one (in refusal).
std::string recordingFileName(const std::string& typed, std::string& refusal) {
    std::string name = trimmed(typed);
    if (name.empty()) {
        refusal = "Type a name for the recording first.";
        return {};
    }
    // Refuses path separators and control characters (codes below 32), so the name stays a single
    // file inside the recording folder.
    if (std::any_of(name.begin(), name.end(),
                    [](unsigned char c) { return c == '/' || c == '\\' || c < 32; })) {
        refusal = "A recording's name cannot hold / or \\.";
        return {};
    }
    if (name.front() == '.') {
        refusal = "A name starting with a dot would hide the recording from the list.";
        return {};
    }
    // The suffix is compared without regard to case, so "Take.WAV" stays as it is, "take" becomes
    // "take.wav" and "a.mp3" becomes "a.mp3.wav".
    if (name.size() < 4 || lowercased(name.substr(name.size() - 4)) != ".wav") name += ".wav";
    return name;
}

} // namespace

// exactVoiceFormat says whether the input already delivers 16-bit samples, which lets
// RecordedVoiceSamples undo the scaling exactly instead of dithering; clearing takeSaved makes the
// new take count as unsaved as soon as it holds a frame.
void BeginRecording(RecorderState& state, int sampleRate, int channels, bool exactVoiceFormat) {
    state.captured = DecodedAudio{sampleRate, channels, {}};
    state.exactVoiceFormat = exactVoiceFormat;
    state.meter.reset();
    state.recording = true;
    state.takeSaved = false;
}

void TakeCaptured(RecorderState& state, std::span<const float> samples) {
    // Drops samples that arrive outside a recording, and any sent while the rate or channel count
    // is below 1, which would divide by zero below.
    if (!state.recording || state.captured.channels < 1 || state.captured.sampleRate < 1) return;
    state.captured.samples.insert(state.captured.samples.end(), samples.begin(), samples.end());
    // The block's duration for the meter; for example 640 interleaved samples at 2 channels and
    // 32000 Hz last 0.01 s.
    const double seconds =
        static_cast<double>(samples.size()) / state.captured.channels / state.captured.sampleRate;
    state.meter.take(samples, seconds);
}

void EndRecording(RecorderState& state) {
    state.recording = false;
}

std::string ElapsedText(const RecorderState& state) {
    return elapsedText(state.captured.frames(), state.captured.sampleRate);
}

std::vector<std::int16_t> RecordedVoiceSamples(const RecorderState& state) {
    if (state.exactVoiceFormat) {
        // 16-bit values divided by 32768 are exact in single precision: this gives them back.
        std::vector<std::int16_t> samples(state.captured.samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::int16_t>(
                std::clamp(std::nearbyint(state.captured.samples[i] * 32768.0), -32768.0, 32767.0));
        return samples;
    }
    // Any other input format is converted by toVoiceSamples, with a fresh Random source supplying
    // the dither.
    Random dither;
    return toVoiceSamples(state.captured, dither);
}

bool HasUnsavedTake(const RecorderState& state) {
    return state.captured.frames() > 0 && !state.takeSaved;
}

double TakePeakDb(const RecorderState& state) {
    float peak = 0;
    for (const float s : state.captured.samples) peak = std::max(peak, std::abs(s));
    return peak > 0 ? std::max(LevelMeter::kFloorDb, 20 * std::log10(static_cast<double>(peak)))
                    : LevelMeter::kFloorDb;
}

std::string QuietTakeWarning(const RecorderState& state) {
    // Gives no warning while capture is still running or when the take is empty.
    if (state.recording || state.captured.frames() == 0) return {};
    const double peak = TakePeakDb(state);
    if (peak <= LevelMeter::kFloorDb)
        return "This take is silent: check that the input is the microphone and not muted.";
    if (peak >= kQuietTakeDb) return {};
    // snprintf cuts the text short rather than writing past the 160 bytes.
    char text[160];
    std::snprintf(text, sizeof text,
                  "This take is very quiet (its peak is %.0f dB below full scale): turn the input up or "
                  "come closer.",
                  -peak);
    return text;
}

// Checks run in a fixed order and only the first refusal is kept: name, template clash, still
// recording, empty take, then a read-only or hidden target.
bool SaveRecording(RecorderState& state, const std::string& typedName, const RecorderHooks& hooks) {
    std::string refusal;
    const std::string name = recordingFileName(typedName, refusal);
    // Built even when the name was refused, but used only after all refusals have been checked.
    const fs::path target = state.folder() / name;
    if (refusal.empty() && lowercased(name) == lowercased(state.recordingTemplate.filename().string()))
        refusal = "\"" + name + "\" is the recording template; save the recording under a name of its own.";
    if (refusal.empty() && state.recording) refusal = "Stop the recording before saving it.";
    if (refusal.empty() && state.captured.frames() == 0) refusal = "Nothing has been recorded yet.";
    std::error_code ec;
    // Checked only when nothing was refused; an error from fs::exists is held in ec and counts as
    // the file not existing.
    const bool exists = refusal.empty() && fs::exists(target, ec);
    if (exists && (isReadOnly(target) || isHidden(target)))
        refusal = "\"" + name + "\" is a read-only or hidden file; save the recording under another name.";
    if (!refusal.empty()) {
        showMessage(hooks.message, refusal);
        return false;
    }
    // With no ask hook, an existing file is never replaced and a quiet take is never saved.
    if (exists && !(hooks.ask && hooks.ask("\"" + name + "\" already exists in " + state.folder().string() +
                                           ". Replace it with this recording?")))
        return false;
    if (const std::string quiet = QuietTakeWarning(state);
        !quiet.empty() && !(hooks.ask && hooks.ask(quiet + " Save it all the same?")))
        return false;

    // A failed write leaves savedFile and takeSaved unchanged, so the take still counts as
    // unsaved.
    try {
        writeVoiceRecording(target, RecordedVoiceSamples(state));
    } catch (const std::exception& e) {
        showMessage(hooks.message, std::string("The recording could not be saved: ") + e.what());
        return false;
    }
    // The name as written, including any .wav suffix added by recordingFileName.
    state.savedFile = name;
    state.takeSaved = true;
    return true;
}

} // namespace quenmoor
