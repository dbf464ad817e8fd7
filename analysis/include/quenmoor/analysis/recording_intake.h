#pragma once

#include "quenmoor/analysis/processing_state.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quenmoor {

// The kind of a recording from the header fields at offsets 22 (channels), 24 (sample rate) and
// 34 (bits per sample); a field the file is too short to hold reads 0. Throws FileError when the
// file cannot be opened, so that an unreadable recording is never taken for an incompatible one.
WaveKind checkWaveFile(const std::filesystem::path& path);

// The file name less its last four characters (".wav") and less every one of \/:*?<>|,.
std::string voicingNameOf(const std::string& fileName);
// A voicing name that cannot name a voicing: empty, or only spaces and other blanks, which no list
// shows and no one can type back.
bool blankVoicingName(const std::string& name);

// The recording's samples as signed 16-bit values at 32000 Hz ("phone" recordings are converted).
// Reading never goes past the end of the file: a chunk size running past it reads what the file
// holds, and a file without "data" has no samples. A silent "phone" recording converts to silence.
// Throws FileError when the file cannot be read.
std::vector<std::int16_t> ReadVoiceSamples(const std::filesystem::path& path, WaveKind kind);

// The same samples as ReadVoiceSamples, handed to sink in order a block at a time, so that memory
// stays the size of one block whatever the length of the recording. Returns how many there were.
std::uint64_t forEachVoiceSampleBlock(const std::filesystem::path& path, WaveKind kind,
                                      const std::function<void(std::span<const std::int16_t>)>& sink);

// The lowest and highest sample of a recording and how many there are; both 0 when it has none.
struct SampleRange {
    std::int16_t lowest = 0;
    std::int16_t highest = 0;
    std::uint64_t samples = 0;
    void take(std::int16_t sample);
};

// A recording whose samples never move more than this many steps holds no sound to analyse: digital
// silence, or a constant offset with rounding noise on it, which would otherwise give a voicing of
// rounding errors with a fundamental picked at random.
inline constexpr int kSilentSpan = 2;
// Why such a recording is refused, in the window and the tool alike.
inline constexpr const char* kSilentReason = "it is silent";
bool isSilent(const SampleRange& range);
// The range of the recording's samples, read a block at a time. Throws FileError.
SampleRange voiceSampleRange(const std::filesystem::path& path, WaveKind kind);
// Why a recording of an accepted kind holds nothing to analyse ("it holds no samples" or
// kSilentReason); empty when it holds sound. The one rule of "Process" and the batch. Throws
// FileError when it cannot be read.
std::string soundRefusal(const std::filesystem::path& path, WaveKind kind);
// What the user is told of a recording refused before its run: "\"<file>\" was not processed: <reason>."
std::string notProcessedMessage(const std::string& file, const std::string& reason);

// The recording folded into one period: sample i added to sums[i mod period], in the order of i.
struct FoldedRecording {
    std::vector<double> sums;
    std::uint64_t samples = 0;
    SampleRange range;
};
FoldedRecording foldRecording(const std::filesystem::path& path, WaveKind kind, std::size_t period);

// What the file check does to the working surfaces once a recording is accepted: Picture1 to
// Picture6 cleared to black, Picture7 back to its chart template.
void clearWorkingSurfaces(ProcessingState& state);

} // namespace quenmoor
