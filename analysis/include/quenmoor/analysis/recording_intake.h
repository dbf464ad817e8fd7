#pragma once

#include "quenmoor/analysis/processing_state.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quenmoor {

// The kind of a recording from the header fields at offsets 22 (channels), 24 (sample rate) and
// 34 (bits per sample); a field the file is too short to hold reads 0. Throws FileError when the
// file cannot be opened, so that an unreadable recording is never taken for an incompatible one.
WaveKind checkWaveFile(const std::filesystem::path& path);

// The file name less its last four characters (".wav") and less every one of \/:*?<>|,.
std::string voicingNameOf(const std::string& fileName);

// The recording's samples as signed 16-bit values at 32000 Hz ("phone" recordings are converted).
// Reading never goes past the end of the file: a chunk size running past it reads what the file
// holds, and a file without "data" has no samples. A silent "phone" recording converts to silence.
// Throws FileError when the file cannot be read.
std::vector<std::int16_t> ReadVoiceSamples(const std::filesystem::path& path, WaveKind kind);

// Empties or creates the voicing folder of program.processedVoicing and places the voicing
// template in it as name.wav. Throws ProcessingError or FileError when it cannot; an old voicing
// folder is left untouched when the template is missing or the folder holds a subfolder.
void PrepareVoicingFolder(ProcessingState& state, const ProcessingHooks& hooks);

// What the file check does to the working surfaces once a recording is accepted: Picture1 to
// Picture6 cleared to black, Picture7 back to its chart template.
void clearWorkingSurfaces(ProcessingState& state);

} // namespace quenmoor
