#include "quenmoor/analysis/matrix_synthesis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quenmoor {
namespace {

class LogFFTTest : public ::testing::Test {
  protected:
    ProgramState program;
    ProcessingState state{program};

    Bitmap& magnitudePortacle() { return state.picture[2]; }
    Bitmap& chromaPortacle() { return state.picture[5]; }

    // The largest and smallest value of one channel (0 red, 1 green, 2 blue) of a matrix image.
    std::pair<int, int> channelRange(int k, int channel) {
        int lo = 255, hi = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const Colour c = state.picture[k].pixel(x, y);
                const int v = channel == 0 ? redOf(c) : (channel == 1 ? greenOf(c) : blueOf(c));
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        return {lo, hi};
    }

    // A portacle-like picture: a gradient with a few bright points, different in each channel.
    void drawSyntheticPortacles() {
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const int grey = (x * 3 + y * 5) % 256;
                magnitudePortacle().setPixel(x, y, rgb(grey, grey, grey));
                chromaPortacle().setPixel(x, y, rgb((x * y) % 256, (255 - x) / 2, (y * 7) % 200));
            }
        for (auto [x, y] : {std::pair{10, 20}, std::pair{200, 31}, std::pair{128, 128}}) {
            magnitudePortacle().setPixel(x, y, rgb(255, 255, 255));
            chromaPortacle().setPixel(x, y, rgb(255, 0, 128));
        }
    }
};

TEST_F(LogFFTTest, ZeroFrequencyTermLandsAtPixel128And128) {
    // A constant grey portacle puts all its energy into the zero-frequency element (129, 129).
    magnitudePortacle().clear(rgb(100, 100, 100));
    // One chromaphase pixel of red 0x80, green 0x80, blue 0xFF.
    chromaPortacle().setPixel(3, 7, rgb(0x80, 0x80, 0xFF));
    LogFFT(state);

    EXPECT_EQ(state.magnitudeSpectrum(129, 129), (Complex{100.0 * 65536, 0.0}));
    double residue = 0;
    for (int j = 1; j <= 256; ++j)
        for (int i = 1; i <= 256; ++i)
            if (i != 129 || j != 129) {
                const Complex& s = state.magnitudeSpectrum(i, j);
                residue = std::max(residue, std::hypot(s.re, s.im));
            }
    EXPECT_LT(residue, 1e-6);
    // The zero-frequency term of a single pixel is its level in that plane.
    EXPECT_EQ(state.chromaRedSpectrum(129, 129).re, 128.0);
    EXPECT_EQ(state.chromaGreenSpectrum(129, 129).re, 128.0);
    EXPECT_EQ(state.chromaBlueSpectrum(129, 129).re, 255.0);

    // The complex magnitude image is one white pixel there.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(state.picture[3].pixel(x, y), (x == 128 && y == 128) ? rgb(255, 255, 255) : 0u)
                << x << "," << y;
}

TEST_F(LogFFTTest, ComplexImagesSpanTheFullRangeAndOthersAreScaledByTheirShare) {
    drawSyntheticPortacles();
    LogFFT(state);

    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(channelRange(3, channel), (std::pair{0, 255})) << channel;
        EXPECT_EQ(channelRange(6, channel), (std::pair{0, 255})) << channel;
    }

    // The brightest pixel of an imaginary or real image is trunc(255 × mx ÷ cx) of its plane.
    const ComplexGrid* spectra[] = {&state.magnitudeSpectrum, &state.chromaRedSpectrum,
                                    &state.chromaGreenSpectrum, &state.chromaBlueSpectrum};
    for (int plane = 0; plane < 4; ++plane) {
        double maxIm = 0, maxRe = 0, maxCx = 0;
        for (int j = 1; j <= 256; ++j)
            for (int i = 1; i <= 256; ++i) {
                const Complex& s = (*spectra[plane])(i, j);
                maxIm = std::max(maxIm, std::log(std::fabs(s.im) + 1));
                maxRe = std::max(maxRe, std::log(std::fabs(s.re) + 1));
                maxCx = std::max(maxCx, std::log(std::hypot(s.re, s.im) + 1));
            }
        const int imageOffset = plane == 0 ? 0 : 3;
        const int channel = plane == 0 ? 0 : plane - 1;
        EXPECT_EQ(channelRange(1 + imageOffset, channel).second, static_cast<int>(255 * (maxIm / maxCx)))
            << plane;
        EXPECT_EQ(channelRange(2 + imageOffset, channel).second, static_cast<int>(255 * (maxRe / maxCx)))
            << plane;
        EXPECT_LT(channelRange(1 + imageOffset, channel).second, 255) << plane;
    }
}

TEST_F(LogFFTTest, MatrixColoursRecordEveryDrawnPixelAndPortaclesAreReplaced) {
    drawSyntheticPortacles();
    LogFFT(state);

    for (int k = 1; k <= 6; ++k)
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(state.matrixColour(x, y, k), state.picture[k].pixel(x, y))
                    << k << ":" << x << "," << y;
    // Magnitude images are grey.
    for (int k = 1; k <= 3; ++k)
        for (Colour c : state.picture[k].pixels())
            ASSERT_TRUE(redOf(c) == greenOf(c) && greenOf(c) == blueOf(c));
    // Row 256 and column 256 of the colour table are outside the pictures and stay untouched.
    EXPECT_EQ(state.matrixColour(256, 5, 3), 0u);
    EXPECT_EQ(state.matrixColour(5, 256, 3), 0u);
}

TEST_F(LogFFTTest, GreyChromaphasePortacleGivesTheMagnitudeMatrices) {
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int grey = (x * x + 3 * y) % 251;
            magnitudePortacle().setPixel(x, y, rgb(grey, grey, grey));
        }
    chromaPortacle() = magnitudePortacle();
    LogFFT(state);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(state.picture[k + 3], state.picture[k]) << k;
}

TEST_F(LogFFTTest, PortaclesDrawnInMergeModeAreReplacedByTheMatrices) {
    drawSyntheticPortacles();
    magnitudePortacle().setDrawMode(DrawMode::Merge);
    chromaPortacle().setDrawMode(DrawMode::Merge);
    ProgramState otherProgram;
    ProcessingState copyMode{otherProgram};
    copyMode.picture = state.picture;
    copyMode.picture[2].setDrawMode(DrawMode::Copy);
    copyMode.picture[5].setDrawMode(DrawMode::Copy);
    LogFFT(state);
    LogFFT(copyMode);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(state.picture[k].pixels(), copyMode.picture[k].pixels()) << k;
    EXPECT_EQ(state.picture[2].drawMode(), DrawMode::Merge);
}

TEST_F(LogFFTTest, ZeroAndConstantPlanesDrawBlackWithoutFailing) {
    // Red and green vary, blue is zero everywhere: the blue channel of (d), (e), (f) is black.
    // The magnitude portacle is black: (a), (b), (c) are black.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) chromaPortacle().setPixel(x, y, rgb((x * 13) % 256, 77, 0));
    LogFFT(state);

    for (int k = 1; k <= 3; ++k)
        for (Colour c : state.picture[k].pixels()) ASSERT_EQ(c, 0u) << k;
    for (int k = 4; k <= 6; ++k) EXPECT_EQ(channelRange(k, 2), (std::pair{0, 0})) << k;
    // The red plane is an ordinary one.
    EXPECT_EQ(channelRange(6, 0), (std::pair{0, 255}));
    // The constant green plane has only its zero-frequency term: that pixel is full in (f).
    EXPECT_EQ(greenOf(state.picture[6].pixel(128, 128)), 255);
    EXPECT_EQ(channelRange(6, 1), (std::pair{0, 255}));
    EXPECT_EQ(greenOf(state.picture[5].pixel(128, 128)), 255);
}

TEST_F(LogFFTTest, EarlierRunsLeaveNothingBehind) {
    drawSyntheticPortacles();
    ProgramState freshProgram;
    ProcessingState fresh{freshProgram};
    fresh.picture = state.picture;

    // A first run on other portacles, then new portacles drawn on the same state.
    Bitmap keepMagnitude = magnitudePortacle(), keepChroma = chromaPortacle();
    magnitudePortacle().clear(rgb(9, 9, 9));
    chromaPortacle().clear(rgb(1, 2, 3));
    LogFFT(state);
    magnitudePortacle() = keepMagnitude;
    chromaPortacle() = keepChroma;
    LogFFT(state);
    LogFFT(fresh);

    EXPECT_EQ(state.magnitudeSpectrum, fresh.magnitudeSpectrum);
    EXPECT_EQ(state.chromaBlueSpectrum, fresh.chromaBlueSpectrum);
    EXPECT_EQ(state.matrixColours, fresh.matrixColours);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(state.picture[k], fresh.picture[k]) << k;
}

} // namespace
} // namespace quenmoor
