/*
 * Checks deriveBins, which turns a loaded spectrum into magnitude, whole-degree phase, colour and
 * share of the peak at each position, and peakPosition. 0 Hz never sets the peak and positions
 * above 16384 read as magnitude 0; a zero peak gives zero shares rather than 0 / 0, and a short
 * spectrum reads as zeros past its end.
 */
#include "data_page_fixture.h"
#include "quenmoor/viewer/data_page/derived_spectra.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenmoor {
namespace {

using quenmoor::test::spectrumWith;

struct PhaseCase {
    double re, im;
    int phase;
    Colour colour;
};

// Phase 0 points along positive imaginary and grows toward positive real; a zero bin reads 45, and
// −0.001 + i, just short of a full turn, is floored to 359 rather than rounded to 360.
TEST(DeriveBins, PhasesOnTheAxesAndOfZeroWithTheirColours) {
    const PhaseCase cases[] = {
        {0, 2, 0, rgb(255, 0, 128)},       {3, 0, 90, rgb(255, 255, 0)}, {0, -2, 180, rgb(0, 255, 128)},
        {-3, 0, 270, rgb(0, 0, 255)},      {0, 0, 45, rgb(255, 64, 0)},  {1, -1, 135, rgb(64, 255, 0)},
        {-1e-3, 1, 359, rgb(255, 0, 132)},
    };
    for (const PhaseCase& c : cases) {
        const DerivedSpectra d = deriveBins(spectrumWith({{5, {c.re, c.im}}}));
        EXPECT_EQ(d.phase[5], c.phase) << c.re << "," << c.im;
        EXPECT_EQ(d.colour[5], c.colour) << c.re << "," << c.im;
        EXPECT_EQ(d.magnitude[5], std::hypot(c.re, c.im));
    }
}

TEST(DeriveBins, EveryPhaseIsAWholeDegreeBelow360) {
    std::vector<std::pair<int, Complex>> bins;
    for (int p = 1; p <= 16384; ++p) bins.push_back({p, {std::sin(p * 0.37) * p, std::cos(p * 1.3)}});
    const DerivedSpectra d = deriveBins(spectrumWith(bins));
    for (int p = 1; p <= 16384; ++p) {
        ASSERT_GE(d.phase[p], 0);
        ASSERT_LE(d.phase[p], 359);
        ASSERT_EQ(d.phase[p], std::floor(d.phase[p]));
        // Multiplying by (p > 1) makes the bound 0 at position 1, since 0 Hz takes no part in the
        // peak.
        ASSERT_GE(d.peakMagnitude, d.magnitude[p] * (p > 1));
    }
}

TEST(DeriveBins, ThePeakSkips0HzAndBinsAbove16384) {
    const DerivedSpectra d =
        deriveBins(spectrumWith({{1, {100, 0}}, {40, {0, 3}}, {900, {4, 0}}, {16385, {0, 50}}}));
    EXPECT_EQ(d.peakMagnitude, 4);
    // Shares are magnitude / peak and may exceed 1: 100 / 4 = 25 at 0 Hz.
    EXPECT_EQ(d.fraction[1], 25);
    EXPECT_EQ(d.fraction[40], 0.75);
    EXPECT_EQ(d.fraction[900], 1);
    EXPECT_EQ(d.magnitude[16385], 0);
    EXPECT_EQ(d.realFraction(900), 1);
    EXPECT_EQ(d.imagFraction(40), 0.75);
    EXPECT_EQ(peakPosition(d), 900);
    // Equal magnitudes at positions 7 and 900 resolve to the higher position.
    EXPECT_EQ(peakPosition(deriveBins(spectrumWith({{7, {0, 4}}, {900, {4, 0}}, {901, {3, 0}}}))), 900);
}

TEST(DeriveBins, ASpectrumSilentAbove0HzHasAZeroPeakAndNoFractions) {
    const DerivedSpectra d = deriveBins(spectrumWith({{1, {7, 7}}}));
    EXPECT_EQ(d.peakMagnitude, 0);
    for (int p = 1; p <= 16384; ++p) ASSERT_EQ(d.fraction[p], 0);
    EXPECT_EQ(d.realFraction(1), 0);
    EXPECT_EQ(d.imagFraction(1), 0);
    EXPECT_EQ(peakPosition(d), 0);
}

TEST(DeriveBins, AShortSpectrumReadsAsZerosWhereItEnds) {
    std::vector<Complex> shortSpectrum(10, Complex{1, 0});
    const DerivedSpectra d = deriveBins(shortSpectrum);
    EXPECT_EQ(d.magnitude[9], 1);
    EXPECT_EQ(d.magnitude[10], 0);
    EXPECT_EQ(d.phase[10], 45);
}

} // namespace
} // namespace quenmoor
