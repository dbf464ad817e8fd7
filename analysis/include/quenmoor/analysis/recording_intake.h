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

// The recording folded into one period: sample i added to sums[i mod period], in the order of i.
struct FoldedRecording {
    std::vector<double> sums;
    std::uint64_t samples = 0;
};
FoldedRecording foldRecording(const std::filesystem::path& path, WaveKind kind, std::size_t period);

// What the file check does to the working surfaces once a recording is accepted: Picture1 to
// Picture6 cleared to black, Picture7 back to its chart template.
void clearWorkingSurfaces(ProcessingState& state);

} // namespace quenmoor
