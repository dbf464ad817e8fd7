/*
 * Finds the nearest equal-tempered note to a frequency, measured from a reference pitch for A4,
 * and writes it as a name with octave and a signed cent offset, using a true minus sign and a cent
 * sign.
 */
#include "quenmoor/analysis/note_names.h"

#include <array>
#include <charconv>
#include <cmath>

namespace quenmoor {

namespace {

constexpr std::array<const char*, 12> kNoteNames{"C",  "C#", "D",  "D#", "E",  "F",
                                                 "F#", "G",  "G#", "A",  "A#", "B"};
constexpr double kMidiOfA4 = 69;
// Far beyond any sound: keeps the conversion to a whole number defined.
constexpr double kFurthestSemitone = 1e6;

std::string signedCents(double cents, std::string magnitude) {
    const std::string sign = cents < 0 ? "\u2212" : cents > 0 ? "+" : "";
    return sign + magnitude + " \u00A2";
}

} // namespace

std::optional<NoteReading> nearestNote(double hz, double referencePitch) {
    if (!(hz > 0) || !std::isfinite(hz) || !(referencePitch > 0) || !std::isfinite(referencePitch))
        return std::nullopt;
    // The MIDI-style note number: 440 Hz against a reference of 440 gives 69, and 261.63 Hz gives
    // about 60.0.
    const double semitones = kMidiOfA4 + 12 * std::log2(hz / referencePitch);
    if (!(std::fabs(semitones) < kFurthestSemitone)) return std::nullopt;
    const double nearest = std::nearbyint(semitones);
    const auto note = static_cast<long long>(nearest);
    // Octaves are counted from C, so a floor division keeps notes far below C0 in the right octave.
    const long long octave = (note >= 0 ? note / 12 : (note - 11) / 12) - 1;
    // For note 60 the octave is 4 and the class 0, giving "C4"; for note −1 the octave is (−12)/12
    // − 1 = −2 and the class −1 + 12 = 11, giving "B-2".
    const auto pitchClass = static_cast<std::size_t>(note - (octave + 1) * 12);
    NoteReading reading;
    reading.name = std::string(kNoteNames[pitchClass]) + std::to_string(octave);
    // Rounds to a tenth of a cent: an offset of 0.12345 semitone gives 123.45, then 123, then 12.3
    // cents, always within about ±50.
    reading.cents = std::nearbyint((semitones - nearest) * 1000) / 10;
    if (reading.cents == 0) reading.cents = 0; // no negative zero
    reading.pitchClass = static_cast<int>(pitchClass);
    reading.octave = static_cast<int>(octave);
    return reading;
}

std::string centsText(double cents) {
    if (cents == 0) cents = 0; // no "-0.0"
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, cents, std::chars_format::fixed, 1);
    return {buffer, result.ptr};
}

std::string noteText(const NoteReading& note) {
    std::string magnitude = centsText(std::fabs(note.cents));
    return note.name + " " + signedCents(note.cents, std::move(magnitude));
}

std::string noteReadout(double hz, double referencePitch) {
    const std::optional<NoteReading> note = nearestNote(hz, referencePitch);
    if (!note) return {};
    // Whole cents here, and the sign follows the rounded value, so an offset of 0.4 cent reads "0
    // ¢" with no sign.
    const long long cents = std::llrint(note->cents);
    return note->name + " " +
           signedCents(static_cast<double>(cents), std::to_string(cents < 0 ? -cents : cents));
}

double clampedReferencePitch(double hz) {
    // NaN and any pitch outside the range fail both comparisons and give the default.
    return hz >= kLowestReferencePitch && hz <= kHighestReferencePitch ? hz : kDefaultReferencePitch;
}

} // namespace quenmoor
