#pragma once

#include "quenmoor/analysis/complex.h"
#include "quenmoor/analysis/note_names.h"

#include <optional>
#include <span>
#include <string>

namespace quenmoor {

// The pitch a voicing was sung at, read from its stored spectrum.
struct SungPitch {
    double hz = 0;
    NoteReading note;   // nearest equal-tempered note at the reference pitch, cents to 0.1
    double clarity = 0; // 0..1: the share of the voice band's energy that lies on the harmonics
};

// The lowest and highest pitch looked for: below a low bass, above a high soprano.
inline constexpr double kLowestSungPitch = 50;
inline constexpr double kHighestSungPitch = 1400;
// Below this clarity a spectrum holds no harmonic series worth naming.
inline constexpr double kLeastClarity = 0.45;

// The fundamental of the harmonic series that explains a stored spectrum, or nothing when it holds
// none ("no clear pitch": silence, noise, a pitch that moved too far, a spectrum too short or with
// values that are not numbers). bins[k] is bin k, at k × kBinWidth Hz, as the .vec file holds them
// from its first record; at least the first 16384 are needed. The fundamental itself may be
// missing, as in a band-limited recording.
std::optional<SungPitch> estimateSungPitch(std::span<const Complex> bins,
                                           double referencePitch = kDefaultReferencePitch);

// "A3 −2.1 ¢ · 219.7 Hz", or "no clear pitch".
std::string sungPitchText(const std::optional<SungPitch>& pitch);

} // namespace quenmoor
