#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace quenmoor {

// The canonical 44-byte RIFF/WAVE header of PCM data that starts right after it at offset 44.
std::array<std::uint8_t, 44> canonicalWavHeader(int channels, int sampleRate, int bitsPerSample,
                                                std::uint32_t dataBytes);

// A whole WAV file of dataBytes of silence after its canonical header.
std::vector<std::uint8_t> silentWavFile(int channels, int sampleRate, int bitsPerSample,
                                        std::uint32_t dataBytes);

} // namespace quenmoor
