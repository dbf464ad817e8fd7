/*
 * Reads sound files through libsndfile and describes their format for the user. SoundFileReader
 * opens the file once in its constructor and keeps the SNDFILE handle as an untyped pointer that
 * its destructor closes. Each read call overwrites one reused float buffer, and decodeAudioFile
 * drains a reader into a single vector. describeSoundFormat prefers the raw fields of a canonical
 * WAV header and falls back to what libsndfile reports, so a file the decoder refuses can still be
 * described.
 */
#include "quenmoor/import/audio_decoding.h"

#include "quenmoor/platform/files.h"

#include <sndfile.h>

#include <algorithm>
#include <memory>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

// Lets unique_ptr close an open handle on every way out of a scope, throws included.
struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

std::string quoted(const fs::path& path) {
    std::string text = "\"";
    text += path.filename().string();
    text += '"';
    return text;
}

// Clears info before opening, as libsndfile expects for reading; when no handle comes back,
// sf_strerror(nullptr) gives the reason the last open failed.
SndfileHandle openForReading(const fs::path& path, SF_INFO& info, std::string& error) {
    info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) error = sf_strerror(nullptr);
    return SndfileHandle(file);
}

std::string channelsText(int channels) {
    return std::to_string(channels) + (channels == 1 ? " channel" : " channels");
}

// Names the encoding from the subtype bits alone; any subtype not listed here reads as
// "compressed".
std::string encodingText(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return "8-bit";
    case SF_FORMAT_PCM_16:
        return "16-bit";
    case SF_FORMAT_PCM_24:
        return "24-bit";
    case SF_FORMAT_PCM_32:
        return "32-bit";
    case SF_FORMAT_FLOAT:
        return "32-bit float";
    case SF_FORMAT_DOUBLE:
        return "64-bit float";
    case SF_FORMAT_ULAW:
        return "8-bit mu-law";
    case SF_FORMAT_ALAW:
        return "8-bit A-law";
    case SF_FORMAT_VORBIS:
        return "Ogg Vorbis";
    case SF_FORMAT_OPUS:
        return "Opus";
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
        return "MPEG audio";
    default:
        return "compressed";
    }
}

// The format fields of a WAV file whose "fmt " chunk directly follows "WAVE": the very fields the
// file check judged. Empty for any other file.
std::string canonicalHeaderText(const fs::path& path) {
    // Only the first 36 bytes are needed: the channel count at offset 22, the rate at 24 and the
    // bits per sample at 34, all little-endian.
    const auto bytes = readBytesAt(path, 0, 36);
    const auto tag = [&](std::size_t at, const char* text) {
        return bytes.size() >= at + 4 &&
               std::equal(text, text + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
    };
    if (bytes.size() < 36 || !tag(0, "RIFF") || !tag(8, "WAVE") || !tag(12, "fmt ")) return {};
    const int channels = readLE16(&bytes[22]);
    const auto rate = readLE32(&bytes[24]);
    const int bits = readLE16(&bytes[34]);
    return std::to_string(rate) + " Hz, " + channelsText(channels) + ", " + std::to_string(bits) + "-bit";
}

} // namespace

SoundFileReader::SoundFileReader(const fs::path& path) : path_(path) {
    SF_INFO info;
    std::string error;
    SndfileHandle file = openForReading(path, info, error);
    if (!file) throw ImportError(quoted(path) + " cannot be read as sound: " + error);
    // A zero channel count would make every later division by the channel count fail, so such a
    // file is refused even though it opened.
    if (info.channels < 1 || info.samplerate < 1)
        throw ImportError(quoted(path) + " cannot be read as sound: it declares no channel or no rate");
    rate_ = info.samplerate;
    channels_ = info.channels;
    declaredFrames_ = info.frames > 0 ? static_cast<std::uint64_t>(info.frames) : 0;
    // Ownership moves to file_ only after every check, so a throw above still closes the handle
    // through SndfileHandle.
    file_ = file.release();
}

SoundFileReader::~SoundFileReader() {
    sf_close(static_cast<SNDFILE*>(file_));
}

std::span<const float> SoundFileReader::read(std::size_t maxSamples) {
    const auto channels = static_cast<std::size_t>(channels_);
    // Asks for whole frames only: 1000 samples of 3 channels ask for 333 frames, or 999 samples,
    // and at least one frame is always asked for.
    const std::size_t frames = std::max<std::size_t>(maxSamples / channels, 1);
    block_.resize(frames * channels);
    auto* file = static_cast<SNDFILE*>(file_);
    const sf_count_t got = sf_readf_float(file, block_.data(), static_cast<sf_count_t>(frames));
    // A short or zero count with no error means the end. An error raises only when nothing came
    // back, so an error after a partial block surfaces on the next call.
    if (got <= 0 && sf_error(file) != SF_ERR_NO_ERROR)
        throw ImportError(quoted(path_) + " could not be decoded to its end: " + sf_strerror(file));
    // The span points into block_, which the next read overwrites.
    return std::span<const float>(block_).first(got > 0 ? static_cast<std::size_t>(got) * channels : 0);
}

DecodedAudio decodeAudioFile(const fs::path& path) {
    SoundFileReader reader(path);
    DecodedAudio audio{reader.sampleRate(), reader.channels(), {}};
    for (;;) {
        // Appends blocks of 262144 samples until the reader returns an empty span.
        const std::span<const float> block = reader.read(std::size_t{1} << 18);
        if (block.empty()) return audio;
        audio.samples.insert(audio.samples.end(), block.begin(), block.end());
    }
}

std::string describeSoundFormat(const fs::path& path) {
    try {
        // A canonical header is described by its own fields even when libsndfile could read the
        // file as well.
        if (std::string fields = canonicalHeaderText(path); !fields.empty()) return fields;
    } catch (const FileError& e) {
        // A FileError while reading the header bytes is reported as the description itself instead
        // of propagating.
        return std::string("unreadable (") + e.what() + ")";
    }
    SF_INFO info;
    std::string error;
    const SndfileHandle file = openForReading(path, info, error);
    if (!file) return "not a sound file this program can read (" + error + ")";
    return std::to_string(info.samplerate) + " Hz, " + channelsText(info.channels) + ", " +
           encodingText(info.format);
}

} // namespace quenmoor
