#include "quenmoor/viewer/data_page/octave_chart.h"
#include "quenmoor/viewer/data_page/polar_maps.h"

#include "chart_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenmoor {
namespace {

using test::ChartSpectrum;

TEST(PhaseDegrees, AxesAndZero) {
    EXPECT_EQ(phaseDegrees(0, 1), 0);
    EXPECT_EQ(phaseDegrees(1, 0), 90);
    EXPECT_EQ(phaseDegrees(0, -1), 180);
    EXPECT_EQ(phaseDegrees(-1, 0), 270);
    EXPECT_EQ(phaseDegrees(0, 0), 45);
    // Parts that cancel the offsets exactly still give a phase, never NaN.
    EXPECT_EQ(phaseDegrees(-1e-24, -1e-24), 225);
}

TEST(PolarMaps, QuadrantBoundaries) {
    const std::pair<double, int> cases[] = {{0, 0},   {89, 0},  {90, 1},  {179, 1},
                                            {180, 2}, {269, 2}, {270, 3}, {359, 3}};
    for (const auto& [phase, quadrant] : cases) EXPECT_EQ(phaseQuadrant(phase), quadrant) << phase;
}

TEST(PolarMaps, EveryCPointsStraightUpOnTheOctaveMap) {
    ChartSpectrum s;
    // Bins 1, 2, 4, ... 8192, each at its own phase; bin 1024 is the peak. At A4 = 420.45 Hz,
    // 1000 Hz (bin 1024) is C6 and every power of two a C.
    for (int bin = 1; bin <= 8192; bin *= 2) s.set(bin, 0.5, bin == 1024 ? 2 : 0.5);
    ChartSource source = s.source();
    source.referencePitch = 1000 * std::exp2(-15.0 / 12);
    const PolarMaps maps = DrawPolarMaps(source);
    ASSERT_EQ(maps.octaveLines.size(), 14u);
    for (const ChartLine& line : maps.octaveLines) {
        EXPECT_EQ(line.x0, 196);
        EXPECT_EQ(line.y0, 196);
        EXPECT_EQ(line.x1, 196);
        EXPECT_LT(line.y1, 196);
    }
    // The peak reaches the circle: 172 px up on the octave map, at its phase of 14° on the phase map.
    EXPECT_EQ(maps.octaveLines[10].y1, 196 - 172);
    const double b = 2 * std::acos(-1.0) * 14 / 360;
    EXPECT_EQ(maps.phaseLines[10],
              (ChartLine{196, 196, static_cast<int>(std::nearbyint(196 + 172 * std::sin(b))),
                         static_cast<int>(std::nearbyint(196 - 172 * std::cos(b))), s.derived.colour[1025]}));
}

// The angle of a bin's line, in degrees clockwise from straight up.
double degreesOf(const ChartLine& line) {
    const double degrees = std::atan2(line.x1 - line.x0, line.y0 - line.y1) * 180 / std::acos(-1.0);
    return degrees < 0 ? degrees + 360 : degrees;
}

// An in-tune note lies on its label's axis (A at 270°, A# at 300°); 40 cents off it stays in its
// sector, 60 cents off it is in the next.
TEST(PolarMaps, NotesLieInTheirSectorsAtTheReferencePitch) {
    struct Case {
        double cents;
        int pitchClass; // 9 is A, 10 A#
    };
    for (const double reference : {440.0, 415.0})
        for (const Case& c : {Case{0, 9}, Case{40, 9}, Case{-40, 9}, Case{60, 10}}) {
            const double hz = reference * std::exp2(c.cents / 1200);
            ChartSpectrum s;
            s.set(static_cast<int>(std::nearbyint(hz / kBinWidth)), 0, 1);
            ChartSource source = s.source();
            source.referencePitch = reference;
            const PolarMaps maps = DrawPolarMaps(source);
            ASSERT_EQ(maps.octaveLines.size(), 1u);
            // A's axis is at 270°; a cent turns the line 0.3°, the bin's rounding up to 0.7° more.
            const double degrees = degreesOf(maps.octaveLines[0]);
            EXPECT_NEAR(degrees, 270 + 0.3 * c.cents, 1.5) << c.cents << " at " << reference;
            EXPECT_EQ(std::lround(degrees / 30) % 12, c.pitchClass) << c.cents << " at " << reference;
            EXPECT_EQ(chartPlace(hz, reference).pitchClass, c.pitchClass) << c.cents << " at " << reference;
        }
}

TEST(PolarMaps, SharesOfTheQuadrants) {
    ChartSpectrum s;
    s.set(100, 0, 300); // phase 0
    s.set(200, 1, 0);   // phase 90; 1/300 of 172 px is shorter than a pixel
    s.set(300, 0, -49); // phase 180
    s.set(400, -50, 0); // phase 270
    s.set(0, 1000, 0);  // 0 Hz never counts
    const PolarMaps maps = DrawPolarMaps(s.source());
    EXPECT_EQ(maps.octaveLines.size(), 3u);
    EXPECT_EQ(maps.phaseLines.size(), 3u);
    EXPECT_EQ(maps.quadCaptions, (std::array<std::string, 4>{"75.000%", ".250%", "12.250%", "12.500%"}));
}

TEST(PolarMaps, SharesAddUpToAHundred) {
    ChartSpectrum s;
    for (int bin = 1; bin < 16384; ++bin) s.set(bin, std::sin(bin * 0.37) * bin, std::cos(bin * 1.91) * 40);
    const PolarMaps maps = DrawPolarMaps(s.source());
    const auto& q = maps.quadrantSums;
    const double total = ((q[0] + q[1]) + q[2]) + q[3];
    double shares = 0;
    for (double sum : q) shares += sum * 100 / total;
    EXPECT_NEAR(shares, 100, 1e-11);
}

TEST(PolarMaps, PeakOfZeroKeepsTheDecorationsOnly) {
    ChartSpectrum s;
    s.set(0, 5, 5); // only the 0 Hz bin has energy
    const PolarMaps maps = DrawPolarMaps(s.source());
    EXPECT_TRUE(maps.octaveLines.empty());
    EXPECT_TRUE(maps.phaseLines.empty());
    for (const std::string& caption : maps.quadCaptions) EXPECT_EQ(caption, "");
}

TEST(PolarMaps, Decorations) {
    const ChartDrawList octave = octaveMapDecorations(true);
    ASSERT_EQ(octave.lines.size(), 6u);
    ASSERT_EQ(octave.circles.size(), 1u);
    EXPECT_EQ(octave.circles[0], (ChartCircle{196, 196, 172.5, rgb(64, 64, 64)}));
    EXPECT_EQ(octave.texts[1].text, "Db");
    EXPECT_EQ(octaveMapDecorations(false).texts[1].text, "C#");
    EXPECT_EQ(octave.texts[9].text, "A");
    EXPECT_EQ(octave.texts[9].x, 4 + 12.5);
    EXPECT_EQ(octave.texts[9].y, 190);

    const ChartDrawList phase = phaseMapDecorations();
    // The first line is the vertical diameter, the fourth the horizontal.
    EXPECT_EQ(phase.lines[0].x0, 196);
    EXPECT_EQ(phase.lines[0].x1, 196);
    EXPECT_EQ(phase.lines[3].y0, 196);
    EXPECT_EQ(phase.lines[3].y1, 196);
    EXPECT_EQ(phase.texts[11].text, "330°");
}

} // namespace
} // namespace quenmoor
