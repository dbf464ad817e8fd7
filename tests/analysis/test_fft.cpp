#include "quenmoor/analysis/fft.h"

#include "../../analysis/src/fft_path.h"
#include "../../analysis/src/fft_reference.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace quenmoor {

// Names a path in test names and messages (found by GoogleTest next to the enum).
void PrintTo(FftPath path, std::ostream* out) {
    switch (path) {
    case FftPath::Portable:
        *out << "Portable";
        break;
    case FftPath::Baseline:
        *out << "Baseline";
        break;
    case FftPath::Avx2:
        *out << "Avx2";
        break;
    case FftPath::Auto:
        *out << "Auto";
        break;
    }
}

namespace {

// Arrays are used from position 1; position 0 and one position past the end are guards.
std::vector<Complex> withGuards(const std::vector<Complex>& points) {
    std::vector<Complex> a(points.size() + 2, Complex{-7.5, 3.25});
    for (std::size_t k = 0; k < points.size(); ++k) a[k + 1] = points[k];
    return a;
}

std::vector<Complex> randomPoints(int n, unsigned seed) {
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<Complex> points(n);
    for (Complex& c : points) c = {value(gen), value(gen)};
    return points;
}

bool sameBits(const std::vector<Complex>& a, const std::vector<Complex>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Complex)) == 0;
}

// e^(sign·2πi·k·f/n) at positions 1..n.
std::vector<Complex> exponential(int n, int f, int sign) {
    std::vector<Complex> points(n);
    for (int k = 0; k < n; ++k) {
        const double angle = sign * 2 * std::numbers::pi * k * f / n;
        points[k] = {std::cos(angle), std::sin(angle)};
    }
    return points;
}

struct ForwardCase {
    const char* name;
    std::vector<Complex> input;
    std::vector<Complex> expected;
};

TEST(ForwardFFT, GivesTheKnownTransforms) {
    const int n = 256;
    std::vector<Complex> impulse(n), constant(n, Complex{1, 0}), ones(n, Complex{1, 0}), atZero(n);
    impulse[0] = {1, 0};
    atZero[0] = {n, 0};
    std::vector<Complex> peakAtF(n), peakAtNMinusF(n);
    peakAtF[5] = {n, 0};         // position f + 1 for f = 5
    peakAtNMinusF[251] = {n, 0}; // position n − f + 1
    const ForwardCase cases[] = {
        {"single point", {{0.5, -2}}, {{0.5, -2}}},
        {"unit impulse", impulse, ones},
        {"constant", constant, atZero},
        {"negative exponential", exponential(n, 5, -1), peakAtF},
        {"positive exponential", exponential(n, 5, +1), peakAtNMinusF},
    };
    for (const ForwardCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Complex> a = withGuards(c.input);
        const int size = static_cast<int>(c.input.size());
        EXPECT_TRUE(ForwardFFT(a, size));
        EXPECT_EQ(a.front(), (Complex{-7.5, 3.25}));
        EXPECT_EQ(a.back(), (Complex{-7.5, 3.25}));
        for (int k = 0; k < size; ++k) {
            EXPECT_NEAR(a[k + 1].re, c.expected[k].re, 1e-9) << "position " << k + 1;
            EXPECT_NEAR(a[k + 1].im, c.expected[k].im, 1e-9) << "position " << k + 1;
        }
    }
}

TEST(InverseFFT, UndoesTheForwardTransform) {
    for (int n : {1, 2, 8, 64, 8192}) {
        SCOPED_TRACE(n);
        const std::vector<Complex> points = randomPoints(n, 11);
        std::vector<Complex> a = withGuards(points);
        ASSERT_TRUE(ForwardFFT(a, n));
        ASSERT_TRUE(InverseFFT(a, n));
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(a[k + 1].re, points[k].re, 1e-12);
            EXPECT_NEAR(a[k + 1].im, points[k].im, 1e-12);
        }
    }
}

TEST(ForwardFFT, RefusesSizesThatAreNoPowerOfTwo) {
    // 1025 passes a base-two logarithm test within 0.01 but would run the butterflies off the array.
    for (double n : {3.0, 1000.0, 1025.0, 0.0, -4.0, 1e300}) {
        SCOPED_TRACE(n);
        const std::vector<Complex> before = withGuards(randomPoints(1025, 3));
        std::vector<Complex> a = before;
        std::vector<std::string> shown;
        EXPECT_FALSE(ForwardFFT(a, n, [&](const std::string& text) { shown.push_back(text); }));
        EXPECT_EQ(shown, std::vector<std::string>{"ARRAY DIMENSION SHOULD BE 2^M"});
        EXPECT_TRUE(sameBits(a, before));
        EXPECT_FALSE(InverseFFT(a, n));
        EXPECT_TRUE(sameBits(a, before));
    }
    ComplexGrid grid(8, 8);
    grid(1, 1) = {1, 0};
    const ComplexGrid before = grid;
    int shown = 0;
    const MessageFn count = [&](const std::string& text) {
        EXPECT_EQ(text, "ARRAY DIMENSION SHOULD BE 2^M");
        ++shown;
    };
    EXPECT_FALSE(ForwardFFT2D(grid, 3, 4, count));
    EXPECT_FALSE(ForwardFFT2D(grid, 4, 6, count));  // the second size too: it would overrun the lines
    EXPECT_FALSE(ForwardFFT2D(grid, 16, 4, count)); // larger than the grid
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(grid, before);
}

TEST(ForwardFFT, RoundsCountsHalvesToEven) {
    // 4.5 rounds to 4, a power of two; 2.5 rounds to 2.
    for (auto [given, used] : {std::pair{4.5, 4}, std::pair{2.5, 2}, std::pair{7.6, 8}}) {
        const std::vector<Complex> points = randomPoints(8, 5);
        std::vector<Complex> a = withGuards(points), b = withGuards(points);
        EXPECT_TRUE(ForwardFFT(a, given));
        EXPECT_TRUE(literal::ForwardFFT(b, used));
        EXPECT_TRUE(sameBits(a, b)) << given;
    }
}

TEST(ForwardFFT2D, TurnsAnImpulseIntoOnes) {
    ComplexGrid grid(256, 256);
    grid(1, 1) = {1, 0};
    grid(0, 5) = {9, 9}; // index 0 is left alone
    ASSERT_TRUE(ForwardFFT2D(grid, 256, 256));
    for (int i2 = 1; i2 <= 256; ++i2)
        for (int i1 = 1; i1 <= 256; ++i1) ASSERT_EQ(grid(i1, i2), (Complex{1, 0})) << i1 << "," << i2;
    EXPECT_EQ(grid(0, 5), (Complex{9, 9}));
}

TEST(SwapQuadrants, MovesZeroFrequencyToTheCentre) {
    ComplexGrid grid(256, 256);
    for (int i2 = 1; i2 <= 256; ++i2)
        for (int i1 = 1; i1 <= 256; ++i1) grid(i1, i2) = {double(i1), double(i2)};
    SwapQuadrants(grid, 256, 256);
    EXPECT_EQ(grid(129, 129), (Complex{1, 1}));
    EXPECT_EQ(grid(1, 1), (Complex{129, 129}));
    EXPECT_EQ(grid(129, 1), (Complex{1, 129}));
    EXPECT_EQ(grid(1, 129), (Complex{129, 1}));
    EXPECT_EQ(grid(256, 256), (Complex{128, 128}));
    SwapQuadrants(grid, 256, 256); // its own inverse for even sizes
    EXPECT_EQ(grid(1, 1), (Complex{1, 1}));
    EXPECT_EQ(grid(200, 17), (Complex{200, 17}));
    const ComplexGrid before = grid;
    SwapQuadrants(grid, 512, 256); // beyond the grid: left alone rather than written past its end
    EXPECT_EQ(grid, before);
}

// The fast transforms must reproduce the literal loops bit for bit, on every size and layout path,
// and on every build of their passes: each test runs once per path, forced for its duration.
class FastTransforms : public testing::TestWithParam<FftPath> {
  protected:
    void SetUp() override {
        if (!fftPathAvailable(GetParam()))
            GTEST_SKIP() << "this "
                         << (GetParam() == FftPath::Avx2 ? "processor has no AVX2"
                                                         : "compiler builds no x86 vectors");
        ASSERT_TRUE(setFftPath(GetParam()));
        ASSERT_EQ(fftPath(), GetParam());
    }
    void TearDown() override { setFftPath(FftPath::Auto); }
};

INSTANTIATE_TEST_SUITE_P(EveryPath, FastTransforms,
                         testing::Values(FftPath::Portable, FftPath::Baseline, FftPath::Avx2),
                         [](const testing::TestParamInfo<FftPath>& info) {
                             return testing::PrintToString(info.param);
                         });

TEST_P(FastTransforms, MatchTheLiteralAlgorithmBitForBit) {
    for (int n = 1; n <= 65536; n *= 2) {
        SCOPED_TRACE(n);
        const std::vector<Complex> points = withGuards(randomPoints(n, 100 + n));
        std::vector<Complex> fast = points, slow = points;
        ForwardFFT(fast, n);
        literal::ForwardFFT(slow, n);
        EXPECT_TRUE(sameBits(fast, slow)) << "forward";
        fast = points;
        slow = points;
        InverseFFT(fast, n);
        literal::InverseFFT(slow, n);
        EXPECT_TRUE(sameBits(fast, slow)) << "inverse";
    }
}

// Signed zeros, infinities and NaNs come out as the literal loops leave them only if no operation is
// left out, not even a product with a twiddle factor of exactly 1 or 0. (One NaN payload only: where
// two NaNs meet, which one survives depends on the operand order the compiler picks for a sum or a
// product, in the literal loops as anywhere.)
TEST_P(FastTransforms, KeepSpecialValuesAsTheLiteralAlgorithm) {
    const double inf = std::numeric_limits<double>::infinity();
    const auto nan = [](std::uint64_t payload) {
        return std::bit_cast<double>(0x7ff8000000000000ULL | payload);
    };
    struct Special {
        const char* name;
        int every;    // every how many points one is set
        Complex a, b; // set alternately
    };
    for (const Special& sp : {Special{"signed zeros", 3, {-0.0, 0.0}, {0.0, -0.0}},
                              Special{"NaNs", 997, {nan(0x1234), 0.5}, {-0.25, nan(0x1234)}},
                              Special{"infinities", 1499, {inf, -0.0}, {0.0, -inf}}})
        for (int n : {64, 8192, 32768}) {
            SCOPED_TRACE(testing::Message() << sp.name << " " << n);
            std::vector<Complex> points = withGuards(randomPoints(n, 7));
            for (int k = 1; k <= n; k += sp.every) points[k] = (k / sp.every) % 2 ? sp.a : sp.b;
            for (const bool inverse : {false, true}) {
                std::vector<Complex> fast = points, slow = points;
                if (inverse) {
                    InverseFFT(fast, n);
                    literal::InverseFFT(slow, n);
                } else {
                    ForwardFFT(fast, n);
                    literal::ForwardFFT(slow, n);
                }
                EXPECT_TRUE(sameBits(fast, slow)) << (inverse ? "inverse" : "forward");
            }
        }
}

TEST_P(FastTransforms, MatchTheLiteralAlgorithmBitForBitIn2D) {
    struct Size {
        int n1, n2, bound1, bound2;
    };
    // Sizes with odd and even numbers of stages per dimension, smaller than the grid, and tiny.
    for (const Size& s :
         {Size{256, 256, 256, 256}, Size{512, 8, 512, 8}, Size{8, 1024, 9, 1030}, Size{32, 64, 40, 64},
          Size{128, 16, 128, 17}, Size{8, 8, 8, 8}, Size{4, 128, 9, 130}, Size{2, 16, 2, 16}}) {
        SCOPED_TRACE(testing::Message() << s.n1 << "x" << s.n2);
        ComplexGrid grid(s.bound1, s.bound2);
        std::mt19937_64 gen(s.n1 * 1000 + s.n2);
        std::uniform_real_distribution<double> value(-1.0, 1.0);
        for (int i2 = 0; i2 <= s.bound2; ++i2)
            for (int i1 = 0; i1 <= s.bound1; ++i1) grid(i1, i2) = {value(gen), value(gen)};
        ComplexGrid fast = grid, slow = grid;
        ASSERT_TRUE(ForwardFFT2D(fast, s.n1, s.n2));
        ASSERT_TRUE(literal::ForwardFFT2D(slow, s.n1, s.n2));
        EXPECT_TRUE(
            std::memcmp(&fast(0, 0), &slow(0, 0), sizeof(Complex) * (s.bound1 + 1) * (s.bound2 + 1)) == 0);
    }
}

TEST_P(FastTransforms, RunConcurrentlyOnDifferentArrays) {
    const std::vector<Complex> points = withGuards(randomPoints(32768, 9));
    std::vector<Complex> expected = points;
    literal::ForwardFFT(expected, 32768);
    std::vector<std::vector<Complex>> arrays(4, points);
    std::vector<std::thread> threads;
    for (auto& a : arrays)
        threads.emplace_back([&a] {
            for (int round = 0; round < 3; ++round) {
                InverseFFT(a, 32768);
                ForwardFFT(a, 32768);
                ForwardFFT(a, 32768);
                ForwardFFT(a, 32768);
                // Forward four times is the identity up to scale; go back once so one forward remains.
                InverseFFT(a, 32768);
                InverseFFT(a, 32768);
            }
        });
    for (auto& t : threads) t.join();
    std::vector<Complex> serial = points;
    for (int round = 0; round < 3; ++round) {
        literal::InverseFFT(serial, 32768);
        literal::ForwardFFT(serial, 32768);
        literal::ForwardFFT(serial, 32768);
        literal::ForwardFFT(serial, 32768);
        literal::InverseFFT(serial, 32768);
        literal::InverseFFT(serial, 32768);
    }
    for (const auto& a : arrays) EXPECT_TRUE(sameBits(a, serial));
}

} // namespace
} // namespace quenmoor
