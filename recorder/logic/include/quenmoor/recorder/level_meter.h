#pragma once

#include <span>
#include <string>
#include <vector>

namespace quenmoor {

// The recorder's level meter: the peak of what comes in, falling back slowly so the eye can follow
// it, and a clipping warning held for a while after a sample reached full scale.
class LevelMeter {
  public:
    // Takes a block of samples (full scale at ±1) lasting seconds.
    void take(std::span<const float> samples, double seconds);
    void reset() { *this = LevelMeter(); }

    // The shown peak in decibels below full scale, at most 0, at least kFloorDb.
    double levelDb() const;
    // The shown peak as a fraction of the meter's length, 0 at kFloorDb and 1 at full scale.
    double fraction() const;
    bool clipping() const { return clipHold_ > 0; }

    static constexpr double kFloorDb = -60;
    static constexpr double kFallDbPerSecond = 20;
    static constexpr double kClipHoldSeconds = 2;

  private:
    double levelDb_ = kFloorDb;
    double clipHold_ = 0;
};

// A mark of the meter's decibel scale: where it lies along the meter (0 to 1) and its label.
struct MeterMark {
    double fraction;
    std::string label;
};
// The marks from the floor to full scale, every 10 dB: "-60" … "-10", "0 dB".
std::vector<MeterMark> meterScale();

// Elapsed time as minutes, seconds and tenths, e.g. "0:03.2" (tenths truncated).
std::string elapsedText(std::size_t samples, int sampleRate);

} // namespace quenmoor
