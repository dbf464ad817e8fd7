#pragma once

#include "quenmoor/analysis/processing_state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quenmoor {

// The first stage of a processing run: folds the recording into one 32768-sample period and writes
// name.vec, name.wav (reinforcement noise), name.fft and the two portacles (p) and (q), which stay
// on Picture2 and Picture5.
void WaveMap(ProcessingState& state, const ProcessingHooks& hooks);

// The draws WaveMap takes from the program's generator, two for each bin of the noise.
inline constexpr std::uint64_t kNoiseDraws = 2 * 32768;

// What the reinforcement noise is made of besides the draws: the magnitudes of the voice spectrum
// at 1..32768 and their peak.
struct NoiseShape {
    std::vector<double> magnitude;
    double peak = 0;
};

// The noise's two channels at 1..32768, as name.wav holds them; a channel without variation is
// silent.
struct ReinforcementNoise {
    std::vector<std::int16_t> a, b;
    bool silentA = false, silentB = false;
};

// WaveMap for a run that may not draw yet: all of it but the noise, whose shape it puts in shape
// where WaveMap would draw, so that a failure after that place leaves shape filled. name.wav keeps
// the template's silence until WriteNoise. The one message it may give (nothing left at 8000 Hz)
// comes after the noise's in a run that draws at once.
void WaveMapWithoutNoise(ProcessingState& state, const ProcessingHooks& hooks, NoiseShape& shape);
// The noise WaveMap makes, from kNoiseDraws draws of random.
ReinforcementNoise MakeNoise(const NoiseShape& shape, Random& random);
// The message of a noise with a silent channel.
void saySilentNoise(const ReinforcementNoise& noise, const std::string& voicing, const MessageFn& message);
void WriteNoise(const ProcessingState& state, const ReinforcementNoise& noise);

} // namespace quenmoor
