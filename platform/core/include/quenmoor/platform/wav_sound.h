#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quenmoor {

// The PCM samples of a WAV file, as a sound player plays them; read without Qt so that the
// players of every platform share one parser and the tests need no audio device.
struct WavSound {
    int channels = 0;
    int sampleRate = 0;
    // Signed 16-bit little-endian samples, channels interleaved, whole frames only.
    std::vector<std::uint8_t> pcm;
};

// Reads a RIFF/WAVE file's "fmt " and "data" chunks wherever they stand, never past the file's end.
// Only 16-bit PCM with one or two channels is taken; anything else gives nothing.
std::optional<WavSound> parseWavSound(std::span<const std::uint8_t> file);

// The frame a sound looping over frameCount frames has reached after playing for this many
// microseconds from startFrame; startFrame when the sound or the rate is empty. Exact in 64 bits for
// any time a player can run.
std::int64_t loopFrame(std::int64_t startFrame, std::int64_t playedMicroseconds, int sampleRate,
                       std::int64_t frameCount);

} // namespace quenmoor
