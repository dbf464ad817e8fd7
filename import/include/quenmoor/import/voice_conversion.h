#pragma once

#include "quenmoor/import/audio_decoding.h"
#include "quenmoor/platform/random.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace quenmoor {

inline constexpr int kVoiceRate = 32000;

// Mono by averaging the channels, resampled to 32000 Hz at very high quality, then TPDF-dithered to
// signed 16 bits with values drawn from dither. The result holds frames · 32000 / rate samples,
// rounded halves to even.
std::vector<std::int16_t> toVoiceSamples(const DecodedAudio& audio, Random& dither);

// Writes a "voice" recording (canonical 44-byte header, mono 32000 Hz 16-bit) under a hidden
// temporary name beside path and then renames it, so that a folder listing never shows it half
// written. Throws FileError when it cannot.
void writeVoiceRecording(const std::filesystem::path& path, std::span<const std::int16_t> samples);

// Replaces path with these bytes by way of a hidden temporary file beside it; throws FileError.
void writeThroughHiddenTemporary(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

} // namespace quenmoor
