#pragma once

#include "quenmoor/analysis/processing_state.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quenmoor {

// The kind of a recording from the header fields at offsets 22 (channels), 24 (sample rate) and
// 34 (bits per sample); a field the file is too short to hold reads 0.
WaveKind checkWaveFile(const std::filesystem::path& path);

// The file name less its last four characters (".wav") and less every one of \/:*?<>|,.
std::string voicingNameOf(const std::string& fileName);

// The recording's samples as signed 16-bit values at 32000 Hz ("phone" recordings are converted).
// Reading never goes past the end of the file.
std::vector<std::int16_t> ReadVoiceSamples(const std::filesystem::path& path, WaveKind kind);

// Empties or creates the voicing folder of program.processedVoicing and places the voicing
// template in it as name.wav. Throws ProcessingError or FileError when it cannot.
void PrepareVoicingFolder(ProcessingState& state, const ProcessingHooks& hooks);

} // namespace quenmoor
