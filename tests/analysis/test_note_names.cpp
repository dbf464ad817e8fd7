// The nearest equal-tempered note of a frequency, its cents and the texts that show them.

#include "quenmoor/analysis/note_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quenmoor {
namespace {

struct NoteCase {
    double hz;
    double reference;
    const char* name;
    double cents;
};

TEST(NoteNames, NearestNoteAndSignedCents) {
    // Worked example: 450 Hz against 440 is 1200 × log2(450/440) ≈ 38.9 cents above A4. 254 Hz is
    // about 48.8 cents above B3 (246.94 Hz), so it takes the name B3 and not C4. With the
    // reference at 415, 415 Hz itself is A4, and 440 Hz becomes A#4, 1.3 cents sharp.
    const NoteCase cases[] = {
        {440, 440, "A4", 0},
        {27.5, 440, "A0", 0},
        {220, 440, "A3", 0},
        {7040, 440, "A8", 0},
        {440 * std::pow(2.0, 3.0 / 12), 440, "C5", 0},
        {440 * std::pow(2.0, 1.0 / 12), 440, "A#4", 0},
        {261.6255653005986, 440, "C4", 0},
        {450, 440, "A4", 38.9},  // above the note: positive
        {430, 440, "A4", -39.8}, // below: negative
        {254, 440, "B3", 48.8},  // nearer B3 than C4
        {440, 415, "A#4", 1.3},
        {415, 415, "A4", 0},
        {0.9765625, 440, "B-5", 21.3}, // far below C0 the octave keeps counting down
    };
    for (const NoteCase& c : cases) {
        const auto note = nearestNote(c.hz, c.reference);
        ASSERT_TRUE(note) << c.hz;
        EXPECT_EQ(note->name, c.name) << c.hz;
        // The cents are compared with EXPECT_EQ, so nearestNote must return them already rounded
        // to a tenth. A value such as 38.93 would fail.
        EXPECT_EQ(note->cents, c.cents) << c.hz;
    }
    for (const double none :
         {0.0, -440.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(nearestNote(none)) << none;
}

TEST(NoteNames, TextsOfCentsAndReadout) {
    EXPECT_EQ(centsText(-0.0), "0.0");
    EXPECT_EQ(centsText(-12), "-12.0");
    // noteReadout rounds the cents to a whole number and marks negatives with U+2212 and positives
    // with a plus, with no sign at zero. noteText keeps one decimal. Both end in a cent sign, and
    // a frequency without a note gives an empty readout.
    EXPECT_EQ(noteReadout(430), "A4 \u221240 \u00A2");
    EXPECT_EQ(noteReadout(450), "A4 +39 \u00A2");
    EXPECT_EQ(noteReadout(440), "A4 0 \u00A2");
    EXPECT_EQ(noteReadout(0), "");
    EXPECT_EQ(noteText(*nearestNote(219.5)), "A3 \u22123.9 \u00A2");
    EXPECT_EQ(noteText(*nearestNote(440)), "A4 0.0 \u00A2");
    EXPECT_EQ(noteText(*nearestNote(441)), "A4 +3.9 \u00A2");
    EXPECT_EQ(clampedReferencePitch(415), 415);
    EXPECT_EQ(clampedReferencePitch(500), 440);
    EXPECT_EQ(clampedReferencePitch(std::numeric_limits<double>::quiet_NaN()), 440);
}

} // namespace
} // namespace quenmoor
