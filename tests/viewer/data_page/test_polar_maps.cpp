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

TEST(PolarMaps, PowersOfTwoPointStraightUpOnTheOctaveMap) {
    ChartSpectrum s;
    // Bins 1, 2, 4, ... 8192, each at its own phase; bin 1024 is the peak.
    for (int bin = 1; bin <= 8192; bin *= 2) s.set(bin, 0.5, bin == 1024 ? 2 : 0.5);
    const PolarMaps maps = DrawPolarMaps(s.source());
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
