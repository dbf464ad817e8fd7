#include "quenmoor/import/voice_conversion.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/wav_header.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

std::vector<float> monoMix(const DecodedAudio& audio) {
    const std::size_t frames = audio.frames();
    const auto channels = static_cast<std::size_t>(audio.channels);
    if (channels == 1)
        return {audio.samples.begin(), audio.samples.begin() + static_cast<std::ptrdiff_t>(frames)};
    std::vector<float> mono(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (std::size_t c = 0; c < channels; ++c) sum += audio.samples[f * channels + c];
        mono[f] = static_cast<float>(sum / static_cast<double>(channels));
    }
    return mono;
}

std::vector<float> resampleToVoiceRate(const std::vector<float>& mono, int rate) {
    if (rate == kVoiceRate) return mono;
    const auto outFrames = static_cast<std::size_t>(
        std::nearbyint(static_cast<double>(mono.size()) * kVoiceRate / static_cast<double>(rate)));
    std::vector<float> out(outFrames);
    if (outFrames == 0) return out;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    std::size_t done = 0;
    const soxr_error_t error = soxr_oneshot(rate, kVoiceRate, 1, mono.data(), mono.size(), nullptr,
                                            out.data(), out.size(), &done, &io, &quality, nullptr);
    if (error) throw ImportError(std::string("the resampler failed: ") + error);
    out.resize(done);
    // The resampler may end a sample or two short of the exact length; the tail is silence.
    out.resize(outFrames, 0.0f);
    return out;
}

} // namespace

std::vector<std::int16_t> toVoiceSamples(const DecodedAudio& audio, Random& dither) {
    if (audio.channels < 1 || audio.sampleRate < 1) return {};
    const std::vector<float> voice = resampleToVoiceRate(monoMix(audio), audio.sampleRate);
    std::vector<std::int16_t> samples(voice.size());
    for (std::size_t i = 0; i < voice.size(); ++i) {
        // Triangular dither of ±1 step: the difference of two uniform values.
        const double noise = static_cast<double>(dither.next()) - static_cast<double>(dither.next());
        const double value = std::nearbyint(static_cast<double>(voice[i]) * 32768.0 + noise);
        samples[i] = static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
    }
    return samples;
}

void writeVoiceRecording(const fs::path& path, std::span<const std::int16_t> samples) {
    const std::size_t dataBytes = samples.size() * 2;
    if (dataBytes > std::numeric_limits<std::int32_t>::max() - 44u)
        throw FileError("write", path, "the recording is too long for a WAV file");
    const auto header = canonicalWavHeader(1, kVoiceRate, 16, static_cast<std::uint32_t>(dataBytes));
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.resize(header.size() + dataBytes);
    for (std::size_t i = 0; i < samples.size(); ++i)
        writeLE16(&bytes[header.size() + 2 * i], static_cast<std::uint16_t>(samples[i]));
    writeThroughHiddenTemporary(path, bytes);
}

void writeThroughHiddenTemporary(const fs::path& path, std::span<const std::uint8_t> bytes) {
    const fs::path partial = path.parent_path() / ("." + path.filename().string() + ".part");
    writeWholeFile(partial, bytes);
    std::error_code ec;
    fs::rename(partial, path, ec);
    if (ec) {
        deleteFile(partial);
        throw FileError("rename", path, ec.message());
    }
}

} // namespace quenmoor
