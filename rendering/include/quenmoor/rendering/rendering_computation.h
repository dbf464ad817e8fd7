#pragma once

#include "quenmoor/analysis/complex.h"
#include "quenmoor/platform/root_folder.h"
#include "quenmoor/rendering/rendering_files.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace quenmoor {

// Points of the rendering transform: one period of 1.024 s at 32000 frames per second.
inline constexpr int kRenderingPoints = 32768;
// The largest partial density; it keeps every partial.
inline constexpr int kMaxPartialDensity = 32767;

// The number of partials each pass of a rendering kept.
struct RenderingPartials {
    std::int32_t partialsR = 0; // real parts, heard on channel 1
    std::int32_t partialsI = 0; // imaginary parts, heard on channel 0
};

// A two-channel signal of 64-bit frames 0..32770; frames 1..32768 hold one period, 32769 and 32770
// repeat frames 1 and 2 so that the stretches can interpolate across the period's end. Frame 0 is
// not used.
class RenderingSignal {
  public:
    static constexpr int kLastFrame = kRenderingPoints + 2;

    RenderingSignal() : values_(2 * static_cast<std::size_t>(kLastFrame + 1), 0.0) {}

    double& operator()(int frame, int channel) {
        return values_[2 * static_cast<std::size_t>(frame) + channel];
    }
    double operator()(int frame, int channel) const {
        return values_[2 * static_cast<std::size_t>(frame) + channel];
    }

    // Frames 32769 and 32770 of both channels become copies of frames 1 and 2.
    void repeatPeriodStart();

  private:
    std::vector<double> values_; // frame by frame, channel 0 then channel 1
};

// Resynthesises the strongest partials of spectrum (positions 1..32768 used, position k being bin
// k − 1) and writes the rendering set of letter 'a', 'b' or 'c' into the root's Ephemeral folder.
// d and di (0..32767) are the densities of the real and imaginary parts: a partial sounds when its
// magnitude reaches the pass's strongest one (0 Hz left out) divided by 1 / (1 − density/32768).
// Each channel is normalised to a peak of exactly ±32000; a pass left with nothing but zeros gives
// a silent channel. Throws std::invalid_argument for a short spectrum, a density out of range or
// another letter, and FileError when a file cannot be written.
RenderingPartials ComputeRendering(std::span<const Complex> spectrum, int d, int di, char letter,
                                   const RootFolder& root);
// The same, writing the rendering set into folder instead.
RenderingPartials ComputeRendering(std::span<const Complex> spectrum, int d, int di, char letter,
                                   const std::filesystem::path& folder);

// Writes the reinforcement rendering set (letter 'n') from the two-channel 16-bit noise data that
// starts at byte 44 of a voicing's .wav file, without normalising. A file shorter than its 131072
// data bytes is taken as silent beyond its end (a lone last byte included); a missing or unreadable
// file throws FileError naming it, and nothing is written then.
void BuildReinforcement(const std::filesystem::path& noiseFile, const RootFolder& root);

// Writes the five files "device_" + letter + "32k.dv" + "1", "1.5", "2", "3", "4" in the root's
// Ephemeral folder from frames 1..32770 of signal, each stretched in time by its divisor through
// linear interpolation. Values are rounded halves to even and saturated to 16 bits, written as one
// block from byte 44 without truncating the file; the file's first 44 bytes become the canonical
// two-channel, 32000 Hz, 16-bit header of its data whenever they are anything else (a new file
// included). Throws std::invalid_argument for a letter other than 'a', 'b', 'c' or 'n'.
void StretchToDivisors(const RenderingSignal& signal, char letter, const RootFolder& root);
void StretchToDivisors(const RenderingSignal& signal, char letter, const std::filesystem::path& folder);

} // namespace quenmoor
