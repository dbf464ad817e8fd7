/*
 * Reads the sound of a WAV file held in memory and maps elapsed playing time onto a looping
 * sound's frames. parseWavSound accepts only 16-bit PCM with one or two channels at 1 to 1,000,000
 * Hz. It takes the first data chunk that comes after a fmt chunk and rejects a data chunk seen
 * before one. loopFrame then works from the sound's frame count and rate.
 */
#include "quenmoor/platform/wav_sound.h"

#include "quenmoor/platform/files.h"

#include <algorithm>
#include <cstring>

namespace quenmoor {

std::optional<WavSound> parseWavSound(std::span<const std::uint8_t> file) {
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;

    std::optional<WavSound> sound;
    bool haveFormat = false;
    std::size_t at = 12;
    // Walks the chunks; the sizes written in them are trusted only as far as the file really goes.
    while (file.size() - at >= 8) {
        const std::uint8_t* chunk = file.data() + at;
        const std::size_t declared = readLE32(chunk + 4);
        const std::size_t body = at + 8;
        // A size running past the end is cut to the bytes present, so a truncated data chunk still
        // yields its whole frames.
        const std::size_t size = std::min(declared, file.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return std::nullopt;
            const std::uint8_t* f = file.data() + body;
            const int formatTag = readLE16(f);
            const int channels = readLE16(f + 2);
            const std::uint32_t rate = readLE32(f + 4);
            const int bits = readLE16(f + 14);
            if (formatTag != 1 || bits != 16 || (channels != 1 && channels != 2) || rate == 0 ||
                rate > 1'000'000)
                return std::nullopt;
            sound = WavSound{channels, static_cast<int>(rate), {}};
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return std::nullopt;
            // Whole frames only, so that every loop starts on the first channel.
            const std::size_t frameBytes = 2 * static_cast<std::size_t>(sound->channels);
            // E.g. stereo data of 10 bytes keeps 8.
            const std::size_t usable = size - size % frameBytes;
            sound->pcm.assign(file.begin() + static_cast<std::ptrdiff_t>(body),
                              file.begin() + static_cast<std::ptrdiff_t>(body + usable));
            return sound;
        }
        // After a chunk whose size runs past the end nothing further can follow, so the walk ends
        // and the file has no usable data.
        if (declared > file.size() - body) break;
        // Chunks are padded to an even length.
        const std::size_t next = body + declared + (declared & 1);
        if (next > file.size()) break;
        at = next;
    }
    return std::nullopt;
}

std::int64_t loopFrame(std::int64_t startFrame, std::int64_t playedMicroseconds, int sampleRate,
                       std::int64_t frameCount) {
    // With no frames or no rate, the start frame comes back as given, not wrapped.
    if (frameCount <= 0 || sampleRate <= 0) return startFrame;
    const std::int64_t microseconds = std::max<std::int64_t>(0, playedMicroseconds);
    // Whole seconds and the rest apart, so that no product overflows.
    const std::int64_t played =
        microseconds / 1000000 * sampleRate + microseconds % 1000000 * sampleRate / 1000000;
    // Wraps negative starts too: start -3 of 10 frames is 7. Played time at 1.5 s and 44100 Hz is
    // 44100 + 22050 = 66150 frames.
    const std::int64_t start = ((startFrame % frameCount) + frameCount) % frameCount;
    return (start + played % frameCount) % frameCount;
}

} // namespace quenmoor
