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

// Makes sure the file starts with the canonical header for dataBytes of PCM data: creates the file
// when missing and rewrites the first 44 bytes when they differ; every other byte stays as it was.
void ensureWavHeader(const std::filesystem::path& path, int channels, int sampleRate, int bitsPerSample,
                     std::uint32_t dataBytes);

} // namespace quenmoor
