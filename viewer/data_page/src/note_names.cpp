/*
 * Converts a frequency into the nearest equal-tempered note and its cents offset, measured against
 * a reference pitch for A4, and turns that into readout text. nearestNote does the arithmetic.
 * noteReadout rounds the cents to whole values and adds a sign. pointerNoteReadout takes the
 * frequency from row 0 of the strip-table column under the pointer. clampedReferencePitch falls
 * back to the default outside the allowed range.
 */
#include "quenmoor/viewer/data_page/note_names.h"

#include <array>
#include <charconv>
#include <cmath>

namespace quenmoor {

namespace {

constexpr std::array<const char*, 12> kNoteNames{"C",  "C#", "D",  "D#", "E",  "F",
                                                 "F#", "G",  "G#", "A",  "A#", "B"};
constexpr double kMidiOfA4 = 69;

} // namespace

std::optional<NoteReading> nearestNote(double hz, double referencePitch) {
    // The !(x > 0) form also rejects NaN, so a NaN or non-positive frequency or reference, or an
    // infinite frequency, gives no note.
    if (!(hz > 0) || !std::isfinite(hz) || !(referencePitch > 0)) return std::nullopt;
    // This gives a fractional MIDI-style number: 440 Hz against 440 gives 69, and 220 Hz gives 57.
    const double semitones = kMidiOfA4 + 12 * std::log2(hz / referencePitch);
    const double nearest = std::nearbyint(semitones);
    const auto note = static_cast<long long>(nearest);
    // Octaves are counted from C, so a floor division keeps notes far below C0 in the right octave.
    const long long octave = (note >= 0 ? note / 12 : (note - 11) / 12) - 1;
    // The pitch class always falls in 0..11. Note 57 gives octave 4 - 1 = 3 and class 57 - 48 = 9,
    // so "A3". Note -1 gives octave -2 and class 11, so "B-2".
    const auto pitchClass = static_cast<std::size_t>(note - (octave + 1) * 12);
    NoteReading reading;
    reading.name = std::string(kNoteNames[pitchClass]) + std::to_string(octave);
    // Cents are 100 × the distance to the nearest note, rounded to one decimal by scaling by 1000
    // and dividing by 10, so they lie within about ±50.
    reading.cents = std::nearbyint((semitones - nearest) * 1000) / 10;
    return reading;
}

std::string centsText(double cents) {
    if (cents == 0) cents = 0; // no "-0.0"
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, cents, std::chars_format::fixed, 1);
    return {buffer, result.ptr};
}

std::string noteReadout(double hz, double referencePitch) {
    const std::optional<NoteReading> note = nearestNote(hz, referencePitch);
    if (!note) return {};
    // Whole cents are what the eye takes in while the pointer moves.
    const long long cents = std::llrint(note->cents);
    // A true minus sign (U+2212) carries the sign and the magnitude is printed alone: −2.4 cents
    // rounds to −2 and reads "A3 −2 ¢".
    const std::string sign = cents < 0 ? "\u2212" : cents > 0 ? "+" : "";
    return note->name + " " + sign + std::to_string(cents < 0 ? -cents : cents) + " \u00A2";
}

std::string pointerNoteReadout(const StripTable& table, double pointerX, double referencePitch) {
    return noteReadout(table(readoutColumn(pointerX), 0), referencePitch);
}

double clampedReferencePitch(double hz) {
    // A NaN or out-of-range pitch also takes the default.
    return hz >= kLowestReferencePitch && hz <= kHighestReferencePitch ? hz : kDefaultReferencePitch;
}

} // namespace quenmoor
