#pragma once

#include "quenmoor/viewer/data_page/spectrum_strip.h"

#include <optional>
#include <string>

namespace quenmoor {

// The concert pitch of A4 a user may choose, and the usual one.
inline constexpr double kDefaultReferencePitch = 440;
inline constexpr double kLowestReferencePitch = 415;
inline constexpr double kHighestReferencePitch = 466;

// The nearest equal-tempered note to a frequency: its name with octave ("A3", "C#5"; C opens each
// octave) and the frequency's offset from it in cents, rounded to 0.1 with halves to even.
struct NoteReading {
    std::string name;
    double cents = 0; // -50..50
};

// Nothing for 0 Hz, a negative or a non-finite frequency, which have no note.
std::optional<NoteReading> nearestNote(double hz, double referencePitch = kDefaultReferencePitch);

// The cents as the exports write them: one decimal, a "-" below zero and never "-0.0".
std::string centsText(double cents);

// The pointer readout in whole cents, e.g. "A3 −12 ¢" (UTF-8, a true minus sign); empty without a note.
std::string noteReadout(double hz, double referencePitch = kDefaultReferencePitch);

// The pointer's note over a strip: the note of the strongest bin of the column the tool tip reads.
std::string pointerNoteReadout(const StripTable& table, double pointerX, double referencePitch);

// The reference pitch kept within 415..466 Hz; anything else (not a number too) gives 440.
double clampedReferencePitch(double hz);

} // namespace quenmoor
