/*
 * Keeps a peak level that falls back at a fixed rate between blocks, and a clip warning that
 * counts down after a full-scale sample; the readers turn that level into a 0-to-1 place on the
 * meter, and the free functions build the scale marks and format elapsed time.
 */
#include "quenmoor/recorder/level_meter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quenmoor {

namespace {

// A 16-bit sample at its largest value, either sign, counts as clipped.
constexpr float kFullScale = 32767.0f / 32768.0f;

} // namespace

void LevelMeter::take(std::span<const float> samples, double seconds) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    const double blockDb =
        peak > 0 ? std::max(kFloorDb, 20 * std::log10(static_cast<double>(peak))) : kFloorDb;
    // A louder block sets the level at once, and a quieter one lets it fall. For example, with 0.1
    // s blocks a level of -3 dB falls to -5 dB, and a block peaking at 0.5 (about -6.02 dB) leaves
    // it at -5 dB.
    levelDb_ = std::max(blockDb, std::max(kFloorDb, levelDb_ - kFallDbPerSecond * seconds));
    // Any full-scale sample restarts the two-second hold; otherwise the hold counts down by the
    // block's length and never goes below 0.
    clipHold_ = peak >= kFullScale ? kClipHoldSeconds : std::max(0.0, clipHold_ - seconds);
}

double LevelMeter::levelDb() const {
    return std::min(0.0, levelDb_);
}

double LevelMeter::fraction() const {
    // For example, -30 dB gives (-30 + 60) / 60 = 0.5.
    return (levelDb() - kFloorDb) / -kFloorDb;
}

std::vector<MeterMark> meterScale() {
    std::vector<MeterMark> marks;
    for (const int db : {-60, -50, -40, -30, -20, -10, 0})
        marks.push_back({(db - LevelMeter::kFloorDb) / -LevelMeter::kFloorDb,
                         db == 0 ? std::string("0 dB") : std::to_string(db)});
    return marks;
}

std::string elapsedText(std::size_t samples, int sampleRate) {
    // For example, 102400 samples at 32000 Hz give 32 tenths, shown as "0:03.2"; a rate of 0 gives
    // "0:00.0".
    const std::size_t tenths = sampleRate > 0 ? samples * 10 / static_cast<std::size_t>(sampleRate) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%zu:%02zu.%zu", tenths / 600, tenths / 10 % 60, tenths % 10);
    return text;
}

} // namespace quenmoor
