#pragma once

#include <optional>
#include <string>

namespace quenmoor {

// The concert pitch of A4 a user may choose, and the usual one.
inline constexpr double kDefaultReferencePitch = 440;
inline constexpr double kLowestReferencePitch = 415;
inline constexpr double kHighestReferencePitch = 466;

// The nearest equal-tempered note to a frequency: its name with octave ("A3", "C#5"; C opens each
// octave, C4 is middle C) and the frequency's offset from it in cents, rounded to 0.1 with halves
// to even.
struct NoteReading {
    std::string name;
    double cents = 0;   // -50..50
    int pitchClass = 0; // 0 for C .. 11 for B
    int octave = 4;
};

// Nothing for 0 Hz, a negative or a non-finite frequency, or a reference pitch that is not above
// zero: they have no note.
std::optional<NoteReading> nearestNote(double hz, double referencePitch = kDefaultReferencePitch);

// The cents as the exports write them: one decimal, a "-" below zero and never "-0.0".
std::string centsText(double cents);

// A note as a singer reads it, cents to 0.1: "A3 −2.1 ¢" (UTF-8, a true minus sign, "+" above).
std::string noteText(const NoteReading& note);

// A note in whole cents, e.g. "A3 −12 ¢", as the eye takes it in while a pointer moves; empty
// without a note.
std::string noteReadout(double hz, double referencePitch = kDefaultReferencePitch);

// The reference pitch kept within 415..466 Hz; anything else (not a number too) gives 440.
double clampedReferencePitch(double hz);

} // namespace quenmoor
