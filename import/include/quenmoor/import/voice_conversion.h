#pragma once

#include "quenmoor/import/audio_decoding.h"
#include "quenmoor/platform/random.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace quenmoor {

inline constexpr int kVoiceRate = 32000;

// Receives the samples a conversion makes, a block at a time, in order.
using VoiceSampleSink = std::function<void(std::span<const std::int16_t>)>;

// Turns interleaved frames of any rate and channel count into "voice" samples as they come, so that
// memory does not grow with the sound's length: mono by averaging the channels, resampled to
// 32000 Hz at very high quality, then TPDF-dithered to signed 16 bits with values drawn from dither.
// In all it makes frames · 32000 / rate samples, rounded halves to even.
class VoiceConverter {
  public:
    VoiceConverter(int rate, int channels, Random& dither);
    ~VoiceConverter();
    VoiceConverter(const VoiceConverter&) = delete;
    VoiceConverter& operator=(const VoiceConverter&) = delete;

    // A sample that is not a finite number counts as silence; callers that read files refuse such
    // files before they get here.
    void feed(std::span<const float> interleaved, const VoiceSampleSink& take);
    // Ends the sound: the resampler's tail, padded with silence to the exact length. Returns that
    // length; the resampler may have made a sample or two more, which the caller drops.
    std::uint64_t finish(const VoiceSampleSink& take);

    // frames · 32000 / rate, rounded halves to even.
    static std::uint64_t lengthFor(std::uint64_t frames, int rate);

  private:
    struct Resampler;
    void emit(std::span<const float> voice, const VoiceSampleSink& take);

    int rate_;
    int channels_;
    Random& dither_;
    std::unique_ptr<Resampler> resampler_;
    std::uint64_t framesIn_ = 0;
    std::uint64_t samplesOut_ = 0;
    std::vector<float> mono_;
    std::vector<float> voice_;
    std::vector<std::int16_t> samples_;
};

// The whole conversion of a sound held in memory.
std::vector<std::int16_t> toVoiceSamples(const DecodedAudio& audio, Random& dither);

// Writes a "voice" recording (canonical 44-byte header, mono 32000 Hz 16-bit) whole or not at all
// (writeWholeFile), so that a folder listing never shows it half written. Throws FileError.
void writeVoiceRecording(const std::filesystem::path& path, std::span<const std::int16_t> samples);

} // namespace quenmoor
