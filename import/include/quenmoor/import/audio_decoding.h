#pragma once

#include <cstddef>
#include <filesystem>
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

// Decodes any sound file the decoder knows: WAV of any rate, channel count and sample format, AIFF,
// FLAC, Ogg Vorbis, Opus and MP3. Throws ImportError when the file cannot be read as sound.
DecodedAudio decodeAudioFile(const std::filesystem::path& path);

// The file's format as the user reads it, e.g. "44100 Hz, 2 channels, 16-bit" or "48000 Hz, 1
// channel, MP3"; for a file the decoder cannot read, what its WAV header fields say, or why it is
// unreadable.
std::string describeSoundFormat(const std::filesystem::path& path);

} // namespace quenmoor
