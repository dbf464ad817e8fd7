/*
 * Turns a stream of samples into evenly spaced frames, each with its level, a clipping flag, its
 * pitch and, when asked for, a Hann-windowed spectrum. take copies samples into two mirrored
 * rings, one raw and one high-passed, and stops exactly at each frame's end so that analyse sees
 * the rings as they stood there. finish pads silence until every frame that starts within the real
 * sound has been reported. The pitch window is read from the high-passed ring; the level, clipping
 * and spectrum come from the raw one.
 */
#include "quenmoor/live/live_analysis.h"

#include "quenmoor/analysis/fft.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace quenmoor {

namespace {

// A 16-bit sample at its largest value, either sign, counts as clipped.
constexpr double kFullScale = 32767.0 / 32768.0;
// The frame size is the smallest power of two whose bins are no wider than this: 4096 at 48000 Hz
// (11.7 Hz bins), and also 4096 at 44100 Hz.
constexpr double kWidestBinHz = 12;
// liveShape rounds this to an even count: 3072 samples at 48000 Hz, 2822 at 44100 Hz. It stays
// shorter than a frame, which holds at least a twelfth of a second.
constexpr double kPitchWindowSeconds = 0.064;
// Rumble, handling noise and wind lie below the lowest voice; left in, they would correlate at every
// short lag and hide the period.
constexpr double kLowCutHz = 30;

// Zero or a negative amplitude gives the floor, and no level reads below it.
double decibels(double amplitude) {
    return amplitude > 0 ? std::max(LiveAnalysis::kFloorDb, 20 * std::log10(amplitude))
                         : LiveAnalysis::kFloorDb;
}

} // namespace

LiveShape liveShape(int sampleRate, int hop) {
    if (sampleRate < 1000)
        throw std::invalid_argument("a live analysis needs at least 1000 samples a second");
    if (hop < 0) throw std::invalid_argument("a hop cannot be negative");
    LiveShape shape;
    shape.sampleRate = sampleRate;
    shape.frameSize = 1;
    while (static_cast<double>(sampleRate) / shape.frameSize > kWidestBinHz) shape.frameSize *= 2;
    shape.hop = hop > 0 ? hop : static_cast<int>(std::lround(kDefaultHopSeconds * sampleRate));
    shape.pitchWindow = 2 * static_cast<int>(std::lround(kPitchWindowSeconds * sampleRate / 2));
    return shape;
}

// Each ring holds every sample twice, a frame apart, so the last frameSize samples always lie in
// one contiguous run starting at ringNext_. Each high-pass stage uses the pole e^(−2π·30/rate).
LiveAnalysis::LiveAnalysis(const LiveShape& shape, double referencePitch, bool withSpectrum)
    : shape_(shape), referencePitch_(referencePitch), withSpectrum_(withSpectrum),
      finder_(shape.sampleRate, shape.pitchWindow), ring_(2 * static_cast<std::size_t>(shape.frameSize)),
      lowCut_(ring_.size()), lowCutPole_(std::exp(-2 * std::numbers::pi * kLowCutHz / shape.sampleRate)),
      window_(static_cast<std::size_t>(shape.frameSize)),
      pitchSamples_(static_cast<std::size_t>(shape.pitchWindow)) {
    // Hann, scaled so that a full-scale sine between bins still peaks near 0 dB: two over its sum.
    double sum = 0;
    for (int j = 0; j < shape_.frameSize; ++j) {
        window_[j] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * j / shape_.frameSize);
        sum += window_[j];
    }
    for (double& w : window_) w *= 2 / sum;
    if (withSpectrum_) {
        // One slot more than the frame, because the transform is used from position 1; only bins 0
        // to frameSize/2 are kept.
        spectrum_.resize(static_cast<std::size_t>(shape_.frameSize) + 1);
        frame_.spectrumDb.resize(static_cast<std::size_t>(shape_.frameSize) / 2 + 1);
    }
}

// back 1 is the newest sample and back frameSize the oldest; the mirror copy keeps the index
// inside the ring without wrapping.
double LiveAnalysis::recent(int back) const {
    return ring_[ringNext_ + static_cast<std::size_t>(shape_.frameSize - back)];
}

void LiveAnalysis::take(std::span<const float> samples,
                        const std::function<void(const LiveFrame&)>& onFrame) {
    std::size_t at = 0;
    while (at < samples.size()) {
        // Frame n is analysed once half a pitch window past sample n·hop has arrived, so its pitch
        // window is centred on that sample. With a 3072 window and a 480 hop, frame 0 runs after
        // 1536 samples and frame 1 after 2016. The first frames partly read the rings' initial
        // zeros.
        const std::int64_t frameEnd = shape_.pitchWindow / 2 + nextFrame_ * shape_.hop;
        // Takes no more samples than reach the next frame's end, so that analyse runs at exactly
        // that count.
        const std::size_t count =
            std::min<std::size_t>(samples.size() - at, static_cast<std::size_t>(frameEnd - taken_));
        const std::size_t size = static_cast<std::size_t>(shape_.frameSize);
        for (std::size_t i = 0; i < count; ++i) {
            const double sample = samples[at + i];
            ring_[ringNext_] = ring_[ringNext_ + size] = samples[at + i];
            // Two one-pole high-passes in a row, 12 dB an octave below the cut.
            const double first = sample - lastSample_ + lowCutPole_ * lastFirst_;
            // The second stage filters the first stage's output the same way: y = x − previous x +
            // pole · previous y.
            const double second = first - lastFirst_ + lowCutPole_ * lastSecond_;
            lastSample_ = sample, lastFirst_ = first, lastSecond_ = second;
            lowCut_[ringNext_] = lowCut_[ringNext_ + size] = second;
            ringNext_ = (ringNext_ + 1) % size;
        }
        at += count;
        taken_ += static_cast<std::int64_t>(count);
        if (taken_ == frameEnd) analyse(onFrame);
    }
}

void LiveAnalysis::finish(const std::function<void(const LiveFrame&)>& onFrame) {
    // The real samples taken so far, less the silence that earlier calls added, so that calling
    // finish again pads only for frames still owed.
    const std::int64_t real = taken_ - padded_;
    std::vector<float> silence(static_cast<std::size_t>(shape_.hop));
    // Pads one hop of silence at a time until every frame that starts before the real sound ends
    // has been analysed; later frames are not reported.
    while (nextFrame_ * shape_.hop < real) {
        const std::int64_t before = taken_;
        take(silence, onFrame);
        padded_ += taken_ - before;
    }
}

void LiveAnalysis::analyse(const std::function<void(const LiveFrame&)>& onFrame) {
    const int window = shape_.pitchWindow;
    double energy = 0;
    // Start of the newest pitchWindow samples in the mirrored ring.
    const std::size_t oldest = ringNext_ + static_cast<std::size_t>(shape_.frameSize - window);
    for (int j = 0; j < window; ++j) {
        energy += ring_[oldest + j] * static_cast<double>(ring_[oldest + j]);
        pitchSamples_[j] = lowCut_[oldest + j];
    }
    frame_.index = nextFrame_;
    frame_.seconds = shape_.frameSeconds(nextFrame_);
    // The level is the RMS of the raw, unfiltered window; below kSilenceDb no pitch is sought.
    frame_.levelDb = decibels(std::sqrt(energy / window));
    frame_.pitch = frame_.levelDb < kSilenceDb ? Periodicity{} : finder_.find(pitchSamples_);
    frame_.note = frame_.pitch.hz > 0 ? nearestNote(frame_.pitch.hz, referencePitch_) : std::nullopt;
    frame_.clipped = false;
    // Checks only the last min(hop, frameSize) samples taken.
    for (int back = 1; back <= std::min(shape_.hop, shape_.frameSize); ++back)
        frame_.clipped = frame_.clipped || std::abs(recent(back)) >= kFullScale;

    if (withSpectrum_) {
        const int size = shape_.frameSize;
        // Oldest first: j = 0 reads back frameSize samples, and j = frameSize − 1 reads the
        // newest.
        for (int j = 0; j < size; ++j) spectrum_[j + 1] = {recent(size - j) * window_[j], 0};
        ForwardFFT(spectrum_, size);
        for (int k = 0; k <= size / 2; ++k) {
            const Complex& c = spectrum_[k + 1];
            frame_.spectrumDb[k] = static_cast<float>(decibels(std::sqrt(c.re * c.re + c.im * c.im)));
        }
    }
    // The same frame_ is overwritten for every frame, so a callback that keeps one has to copy it.
    ++nextFrame_;
    if (onFrame) onFrame(frame_);
}

} // namespace quenmoor
