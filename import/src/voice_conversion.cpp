/*
 * Converts decoded sound to 16-bit mono at 32000 Hz and writes it as a WAV file.
 * VoiceConverter::feed averages the channels, then passes the mono stream through a single-channel
 * soxr resampler, or straight on when the rate is already 32000 Hz. emit dithers every output
 * block before handing it to the sink. finish drains the resampler and caps or pads the output to
 * the exact length from lengthFor, measured against samplesOut_, the count emit has handed out so
 * far.
 */
#include "quenmoor/import/voice_conversion.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/wav_header.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

// Far beyond full scale (±1), so no real sound is touched, yet small enough that the resampler's
// sums of damaged files' huge values cannot overflow to infinity.
constexpr float kLoudest = 65536.0f;

// Non-finite values become silence, and finite ones are held to ±kLoudest.
float usable(double value) {
    if (!std::isfinite(value)) return 0.0f;
    return static_cast<float>(std::clamp(value, -double{kLoudest}, double{kLoudest}));
}

} // namespace

struct VoiceConverter::Resampler {
    soxr_t soxr = nullptr;
    ~Resampler() { soxr_delete(soxr); }
};

VoiceConverter::VoiceConverter(int rate, int channels, Random& dither)
    : rate_(rate), channels_(std::max(channels, 1)), dither_(dither) {
    // No resampler is made at 32000 Hz, where samples pass unchanged, or for a rate below 1.
    if (rate_ == kVoiceRate || rate_ < 1) return;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    soxr_error_t error = nullptr;
    resampler_ = std::make_unique<Resampler>();
    resampler_->soxr = soxr_create(rate_, kVoiceRate, 1, &error, &io, &quality, nullptr);
    if (error) throw ImportError(std::string("the resampler failed: ") + error);
}

VoiceConverter::~VoiceConverter() = default;

std::uint64_t VoiceConverter::lengthFor(std::uint64_t frames, int rate) {
    if (rate < 1) return 0;
    // Rounds with nearbyint under the default rounding mode. For example, 44100 frames at 44100 Hz
    // give 32000 samples, 3 frames at 64000 Hz give 1.5, rounded to 2, and 1 frame at 64000 Hz
    // gives 0.5, rounded to 0.
    return static_cast<std::uint64_t>(std::nearbyint(static_cast<double>(frames) * kVoiceRate / rate));
}

void VoiceConverter::emit(std::span<const float> voice, const VoiceSampleSink& take) {
    samples_.resize(voice.size());
    for (std::size_t i = 0; i < voice.size(); ++i) {
        // Triangular dither of ±1 step: the difference of two uniform values.
        const double noise = static_cast<double>(dither_.next()) - static_cast<double>(dither_.next());
        // Full scale is scaled by 32768 and then clamped to the int16 range, so +1.0 becomes 32767
        // and -1.0 becomes -32768.
        const double value = std::nearbyint(static_cast<double>(voice[i]) * 32768.0 + noise);
        samples_[i] =
            static_cast<std::int16_t>(std::clamp(std::isfinite(value) ? value : 0.0, -32768.0, 32767.0));
    }
    samplesOut_ += voice.size();
    // An empty block adds nothing to the count and is never handed to the sink.
    if (!samples_.empty()) take(samples_);
}

void VoiceConverter::feed(std::span<const float> interleaved, const VoiceSampleSink& take) {
    const auto channels = static_cast<std::size_t>(channels_);
    // A trailing partial frame is ignored.
    const std::size_t frames = interleaved.size() / channels;
    mono_.resize(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        if (channels == 1) {
            mono_[f] = usable(interleaved[f]);
            continue;
        }
        double sum = 0;
        for (std::size_t c = 0; c < channels; ++c) sum += interleaved[f * channels + c];
        mono_[f] = usable(static_cast<float>(sum / static_cast<double>(channels)));
    }
    framesIn_ += frames;
    if (!resampler_) return emit(mono_, take);

    // The output room is twice the expected count plus 64, and at least 4096: a block of 131072
    // stereo frames at 44100 Hz expects 95109 samples and gets room for 190282.
    voice_.resize(std::max<std::size_t>(4096, 2 * lengthFor(frames, rate_) + 64));
    std::size_t used = 0;
    while (used < frames) {
        std::size_t in = 0;
        std::size_t out = 0;
        const soxr_error_t error = soxr_process(resampler_->soxr, mono_.data() + used, frames - used, &in,
                                                voice_.data(), voice_.size(), &out);
        if (error) throw ImportError(std::string("the resampler failed: ") + error);
        used += in;
        emit(std::span(voice_).first(out), take);
        // Stops when the resampler neither takes input nor makes output, so the loop cannot spin
        // without progress.
        if (in == 0 && out == 0) break;
    }
}

std::uint64_t VoiceConverter::finish(const VoiceSampleSink& take) {
    const std::uint64_t length = resampler_ ? lengthFor(framesIn_, rate_) : framesIn_;
    if (resampler_) {
        voice_.resize(4096);
        for (;;) {
            std::size_t out = 0;
            const soxr_error_t error =
                soxr_process(resampler_->soxr, nullptr, 0, nullptr, voice_.data(), voice_.size(), &out);
            if (error) throw ImportError(std::string("the resampler failed: ") + error);
            if (out == 0) break;
            // Past the exact length there is nothing the caller keeps.
            if (samplesOut_ >= length) continue;
            emit(std::span(voice_).first(
                     static_cast<std::size_t>(std::min<std::uint64_t>(out, length - samplesOut_))),
                 take);
        }
    }
    // The resampler may end a sample or two short of the exact length; the tail is silence.
    if (samplesOut_ < length) {
        const std::vector<float> silence(static_cast<std::size_t>(length - samplesOut_), 0.0f);
        // The padding goes through emit, so it carries dither noise like every other sample.
        emit(silence, take);
    }
    return length;
}

std::vector<std::int16_t> toVoiceSamples(const DecodedAudio& audio, Random& dither) {
    if (audio.channels < 1 || audio.sampleRate < 1) return {};
    std::vector<std::int16_t> samples;
    const auto keep = [&](std::span<const std::int16_t> block) {
        samples.insert(samples.end(), block.begin(), block.end());
    };
    VoiceConverter converter(audio.sampleRate, audio.channels, dither);
    converter.feed(audio.samples, keep);
    // The resize also drops any samples that feed emitted beyond the exact length.
    samples.resize(static_cast<std::size_t>(converter.finish(keep)));
    return samples;
}

void writeVoiceRecording(const fs::path& path, std::span<const std::int16_t> samples) {
    const std::size_t dataBytes = samples.size() * 2;
    // Keeps the whole file, 44 header bytes plus the data, within a signed 32-bit count.
    if (dataBytes > std::numeric_limits<std::int32_t>::max() - 44u)
        throw FileError("write", path, "the recording is too long for a WAV file");
    const auto header = canonicalWavHeader(1, kVoiceRate, 16, static_cast<std::uint32_t>(dataBytes));
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.resize(header.size() + dataBytes);
    for (std::size_t i = 0; i < samples.size(); ++i)
        writeLE16(&bytes[header.size() + 2 * i], static_cast<std::uint16_t>(samples[i]));
    writeWholeFile(path, bytes);
}

} // namespace quenmoor
