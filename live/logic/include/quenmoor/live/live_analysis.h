#pragma once

#include "quenmoor/analysis/complex.h"
#include "quenmoor/analysis/note_names.h"
#include "quenmoor/live/periodicity.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace quenmoor {

// How the live analysis cuts the sound of one sample rate into frames.
struct LiveShape {
    int sampleRate = 0;
    int frameSize = 0;   // samples under one spectrum: a power of two, bins no wider than 12 Hz
    int hop = 0;         // samples from one frame to the next
    int pitchWindow = 0; // the newest samples of a frame the pitch is taken from, about 64 ms

    double binHz() const { return static_cast<double>(sampleRate) / frameSize; }
    // Frame k stands for the moment k · hop samples after the start, the middle of its pitch window.
    double frameSeconds(std::int64_t k) const { return static_cast<double>(k) * hop / sampleRate; }
};

// The default hop is 8 ms: 256 samples at 32000 Hz.
inline constexpr double kDefaultHopSeconds = 0.008;

// The shape at a rate; hop 0 takes the default. Rates below 1000 Hz are refused with an invalid
// argument exception, as is a negative hop.
LiveShape liveShape(int sampleRate, int hop = 0);

// What the analysis says of one frame.
struct LiveFrame {
    std::int64_t index = 0;
    double seconds = 0;            // LiveShape::frameSeconds(index)
    std::vector<float> spectrumDb; // bins 0..frameSize/2, Hann window, a full-scale sine at 0 dB
    Periodicity pitch;             // hz 0: no pitch
    std::optional<NoteReading> note;
    double levelDb = 0;   // RMS of the pitch window in dB below full scale (a full-scale sine is -3)
    bool clipped = false; // a sample of the frame's newest hop reached full scale
};

// The streaming analysis. Frame k ends pitchWindow/2 + k · hop samples after the start; the sound
// before the first sample counts as silence. Which frames come out, and every number in them,
// depend only on the samples, never on how they were split into blocks.
class LiveAnalysis {
  public:
    // Below this level the pitch window is silence: no pitch, whatever it repeats.
    static constexpr double kSilenceDb = -60;
    static constexpr double kFloorDb = -140;

    // withSpectrum false leaves LiveFrame::spectrumDb empty and saves its transform.
    LiveAnalysis(const LiveShape& shape, double referencePitch = kDefaultReferencePitch,
                 bool withSpectrum = true);

    const LiveShape& shape() const { return shape_; }
    double referencePitch() const { return referencePitch_; }
    void setReferencePitch(double hz) { referencePitch_ = hz; }

    // Takes mono samples, full scale at ±1, and hands each frame they complete to onFrame.
    void take(std::span<const float> samples, const std::function<void(const LiveFrame&)>& onFrame);
    // Silence after the last sample, until every moment up to it has its frame.
    void finish(const std::function<void(const LiveFrame&)>& onFrame);

    std::int64_t samplesTaken() const { return taken_; }

  private:
    void analyse(const std::function<void(const LiveFrame&)>& onFrame);
    double recent(int back) const; // the sample taken `back` samples before the newest, 1 = newest

    LiveShape shape_;
    double referencePitch_;
    bool withSpectrum_;
    PeriodicityFinder finder_;
    // The newest frameSize samples, each kept twice, frameSize apart, so that they always stand in
    // order from ringNext_ on.
    std::vector<float> ring_;
    // The same samples with what lies below 30 Hz taken away, for the pitch.
    std::vector<double> lowCut_;
    double lowCutPole_;
    double lastSample_ = 0, lastFirst_ = 0, lastSecond_ = 0;
    std::size_t ringNext_ = 0;
    std::int64_t taken_ = 0;
    std::int64_t nextFrame_ = 0;
    std::int64_t padded_ = 0; // silent samples finish() added
    std::vector<double> window_;
    std::vector<double> pitchSamples_;
    std::vector<Complex> spectrum_;
    LiveFrame frame_;
};

} // namespace quenmoor
