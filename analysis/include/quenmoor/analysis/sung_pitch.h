#pragma once

#include "quenmoor/analysis/complex.h"
#include "quenmoor/analysis/note_names.h"
#include "quenmoor/platform/root_folder.h"

#include <filesystem>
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

// The sung pitch of a voicing's spectrum file (its .vec), read from the start as loading reads it:
// records of two little-endian doubles, re then im, bin 0 first. A file that is missing, cannot be
// read or holds fewer records than the estimate needs has no clear pitch.
std::optional<SungPitch> sungPitchOfSpectrumFile(const std::filesystem::path& file,
                                                 double referencePitch = kDefaultReferencePitch);

// The sung pitch of a voicing in the root's Matrices folder, from its spectrum file.
std::optional<SungPitch> sungPitchOfVoicing(const RootFolder& root, const std::string& voicing,
                                            double referencePitch = kDefaultReferencePitch);

// The same pitch with its note named at another reference pitch.
std::optional<SungPitch> atReferencePitch(const std::optional<SungPitch>& pitch, double referencePitch);

// "A3 −2.1 ¢ · 219.7 Hz", or "no clear pitch".
std::string sungPitchText(const std::optional<SungPitch>& pitch);
// "Sung pitch: A3 −2.1 ¢ · 219.7 Hz", or "Sung pitch: no clear pitch".
std::string sungPitchReadout(const std::optional<SungPitch>& pitch);

// The bin nearest the pitch, the root of its harmonic series (bin k at k × kBinWidth Hz).
int sungPitchBin(const SungPitch& pitch);

} // namespace quenmoor
