#pragma once

#include "quenmoor/live/live_analysis.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quenmoor {

// The live view's frequency axis: logarithmic from 50 Hz to 8 kHz, or to half the sample rate when
// that is lower (3 kHz for a phone's 6000 Hz).
struct FrequencyAxis {
    double lowHz = 50;
    double highHz = 8000;

    double fraction(double hz) const; // 0 at lowHz, 1 at highHz
    double hzAt(double fraction) const;
};
FrequencyAxis liveAxis(int sampleRate);

// The levels the view spans, top to bottom, and the frequencies it labels.
inline constexpr double kViewTopDb = 0;
inline constexpr double kViewBottomDb = -100;
std::vector<double> axisLabelHz(const FrequencyAxis& axis);

// A spectrum in dB resampled onto `count` equal steps of the axis, low to high: where a step spans
// several bins the loudest, where it falls between two bins the straight line between them.
class AxisSampler {
  public:
    AxisSampler(const LiveShape& shape, const FrequencyAxis& axis, int count);
    int count() const { return static_cast<int>(first_.size()); }
    void sample(std::span<const float> spectrumDb, std::span<float> out) const;

  private:
    std::vector<int> first_, last_; // bins each step spans, or the two it lies between
    std::vector<float> weight_;     // for a step between bins: the share of the upper one, else -1
};

// The harmonics of a frame's pitch within the axis, 1 to 16, each at the level of the loudest bin
// within a quarter of the pitch of it; strongest is the number of the loudest (0 without a pitch).
struct HarmonicMark {
    int number = 0;
    double hz = 0;
    double db = 0;
};
struct HarmonicSeries {
    std::vector<HarmonicMark> marks;
    int strongest = 0;
};
inline constexpr int kMarkedHarmonics = 16;
HarmonicSeries harmonicSeries(const LiveFrame& frame, const LiveShape& shape, const FrequencyAxis& axis);

// The spectrogram's colour of a level, 0xRRGGBB: black at -90 dB through blue, red and yellow to
// white at -10 dB.
std::uint32_t spectrogramShade(double db);

// The tuner's needle: -1 at 50 cents flat, 0 in tune, 1 at 50 cents sharp.
double needleTurn(double cents);

// The readout beside the needle: the note ("A3"), its cents ("−2.1 ¢", "+0.0 ¢" in tune) and the
// pitch ("219.7 Hz"); "–" and "no pitch" for a frame without one.
struct PitchReadout {
    std::string note;
    std::string cents;
    std::string hz;
};
PitchReadout pitchReadout(const LiveFrame& frame);

// The level as the view prints it: "−23 dBFS", or "silence" at the floor.
std::string levelText(double levelDb);

} // namespace quenmoor
