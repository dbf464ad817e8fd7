#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenmoor {

// A sound file that cannot be taken in; the text names the file and says why, for the user.
class ImportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A whole sound decoded to interleaved frames of samples, full scale at ±1.
struct DecodedAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
};

// Reads any sound file the decoder knows a block at a time: WAV of any rate, channel count and
// sample format, AIFF, FLAC, Ogg Vorbis, Opus and MP3.
class SoundFileReader {
  public:
    // Throws ImportError when the file cannot be read as sound.
    explicit SoundFileReader(const std::filesystem::path& path);
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    // The length the file declares, in frames: only a hint, a damaged or hostile file may lie.
    std::uint64_t declaredFrames() const { return declaredFrames_; }
    // The next frames, interleaved, full scale at ±1, at most maxSamples values; empty at the end.
    // Throws ImportError when the file cannot be decoded to its end.
    std::span<const float> read(std::size_t maxSamples);

  private:
    std::filesystem::path path_;
    void* file_ = nullptr;
    int rate_ = 0;
    int channels_ = 0;
    std::uint64_t declaredFrames_ = 0;
    std::vector<float> block_;
};

// Decodes a whole sound file into memory with SoundFileReader. Throws ImportError when the file
// cannot be read as sound.
DecodedAudio decodeAudioFile(const std::filesystem::path& path);

// The file's format as the user reads it, e.g. "44100 Hz, 2 channels, 16-bit" or "48000 Hz, 1
// channel, MP3"; for a file the decoder cannot read, what its WAV header fields say, or why it is
// unreadable.
std::string describeSoundFormat(const std::filesystem::path& path);

} // namespace quenmoor
