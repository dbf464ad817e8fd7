/*
 * Tests how a spectrum becomes rendering files. ComputeRendering keeps, in each part, the partials
 * that reach a threshold set by a density, builds one period per channel scaled to a peak of
 * 32000, and has StretchToDivisors write that period once per divisor as a stereo 16-bit 32000 Hz
 * wave file in the root's ephemeral folder. BuildReinforcement feeds the same stretching from a
 * voicing's noise data and writes the 'n' files. The helpers read each file back from byte 44 as
 * interleaved little-endian values: channel 0 at even indices, channel 1 at odd ones.
 */
#include "quenmoor/rendering/rendering_computation.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/installed_layout.h"
#include "quenmoor/platform/wav_header.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;
using quenmoor::test::TempFolder;
using quenmoor::test::TempRoot;

namespace {

// The tests take a period to be 32768 frames, so a unit file holds 2·N = 65536 values.
constexpr int N = kRenderingPoints;
constexpr double kTwoPi = 6.283185307179586476925286766559;

// divisor is an index into kDivisorTexts, not the factor itself. Going by the durations checked
// below, indices 0 to 4 stretch by 1, 1.5, 2, 3 and 4, and index 1's text is "1.5".
fs::path renderingPath(const RootFolder& root, char letter, std::size_t divisor) {
    return root.ephemeral() / renderingFileName(letter, kDivisorTexts[divisor]);
}

// The 16-bit values of a file from byte 44 on, up to count of them.
std::vector<std::int16_t> valuesOf(const fs::path& path, std::size_t count) {
    // A file shorter than asked gives fewer bytes and so fewer values. An odd last byte is dropped
    // by the division by two.
    const auto bytes = readBytesAt(path, 44, 2 * count);
    std::vector<std::int16_t> values(bytes.size() / 2);
    for (std::size_t v = 0; v < values.size(); ++v)
        values[v] = static_cast<std::int16_t>(readLE16(&bytes[2 * v]));
    return values;
}

// kDivisorValueCounts counts the values of both channels together; for index 0 that is 65536
// values, or 131072 bytes.
std::vector<std::int16_t> renderedValues(const RootFolder& root, char letter, std::size_t divisor) {
    return valuesOf(renderingPath(root, letter, divisor),
                    static_cast<std::size_t>(kDivisorValueCounts[divisor]));
}

// ComputeRendering needs N + 1 entries and refuses N. Position 1 is the 0 Hz term, and index 0
// stays zero here.
std::vector<Complex> emptySpectrum() {
    return std::vector<Complex>(N + 1);
}

// A spectrum of pseudo-random parts, the same every run.
std::vector<Complex> noisySpectrum() {
    std::mt19937 generator(12345);
    std::uniform_real_distribution<double> part(-1000.0, 1000.0);
    auto spectrum = emptySpectrum();
    for (int k = 1; k <= N; ++k) spectrum[k] = {part(generator), part(generator)};
    return spectrum;
}

// Both extremes start at 0, so an all-positive channel reports 0 as its lowest, and an empty or
// silent one gives (0, 0).
std::pair<int, int> channelPeaks(const std::vector<std::int16_t>& values, int channel) {
    int lowest = 0, highest = 0;
    for (std::size_t v = channel; v < values.size(); v += 2) {
        lowest = std::min<int>(lowest, values[v]);
        highest = std::max<int>(highest, values[v]);
    }
    return {lowest, highest};
}

} // namespace

TEST(RenderingComputation, DensitiesKeepThePartialsThatReachTheThreshold) {
    // zeroHz is the real part at position 1; d and di are the real and imaginary densities;
    // partialsR and partialsI are the counts ComputeRendering should return.
    struct Case {
        const char* what;
        double zeroHz; // real part at position 1
        int d, di;
        int partialsR, partialsI;
    };
    // Real parts: 200 at position 11, −200 at 21 (as strong), 120 at 31, 50 elsewhere from 2 on.
    // Imaginary parts: 300 at position 6, 100 at 41, 149.9 at 51, 150 at 61, 10 elsewhere.
    const Case cases[] = {
        {"only the strongest; both of equal strength", 0.0, 0, 0, 2, 1},
        {"a stronger 0 Hz term survives without raising the threshold", 900.0, 0, 0, 3, 1},
        {"a 0 Hz term as strong survives", -200.0, 0, 0, 3, 1},
        {"a weaker 0 Hz term does not", 199.0, 0, 0, 2, 1},
        {"half the strongest at d = 16384", 0.0, 16384, 16384, 3, 2},
        {"d = 32767 keeps everything", 0.0, 32767, 32767, N, N},
        {"d = 32766 leaves out only the zero 0 Hz term", 0.0, 32766, 32766, N - 1, N - 1},
    };
    // The threshold is the strongest magnitude outside position 1 divided by the density's
    // dividend. At d = 16384 the dividend is 2, so the real threshold is 200 / 2 = 100: 200, −200
    // and 120 pass and the 50s do not, giving 3. The imaginary threshold is 150: 300 and 150 pass
    // and 149.9 fails, giving 2. At 32767 even zeros pass, and at 32766 the zero imaginary 0 Hz
    // term fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto spectrum = emptySpectrum();
        // A weak floor under the chosen partials, so that at low densities there is always
        // something left out.
        for (int k = 2; k <= N; ++k) spectrum[k] = {50.0, 10.0};
        spectrum[1] = {c.zeroHz, 0.0};
        spectrum[11].re = 200.0;
        spectrum[21].re = -200.0;
        spectrum[31].re = 120.0;
        spectrum[6].im = 300.0;
        spectrum[41].im = 100.0;
        spectrum[51].im = 149.9;
        spectrum[61].im = 150.0;
        TempRoot temp;
        const auto partials = ComputeRendering(spectrum, c.d, c.di, 'a', temp.root());
        EXPECT_EQ(partials.partialsR, c.partialsR);
        EXPECT_EQ(partials.partialsI, c.partialsI);
    }
}

// Position k sounds k − 1 cycles per period: real parts as cosines and imaginary parts as negative
// sines. Position 9 therefore gives −300·sin(8t). Each channel is scaled on its own, so neither
// channel's peak depends on the other.
TEST(RenderingComputation, KeptPartialsBecomeNormalisedSinusoids) {
    // At d = di = 0: channel 1 is 900 + 200·cos(10·t) − 200·cos(20·t), channel 0 is −300·sin(8·t),
    // with t = 2πn/32768, each scaled to a peak of 32000.
    auto spectrum = emptySpectrum();
    for (int k = 2; k <= N; ++k) spectrum[k] = {50.0, 10.0};
    spectrum[1] = {900.0, 0.0};
    spectrum[11].re = 200.0;
    spectrum[21].re = -200.0;
    spectrum[9].im = 300.0;
    TempRoot temp;
    ComputeRendering(spectrum, 0, 0, 'b', temp.root());

    std::vector<double> real(N), imaginary(N);
    double realPeak = 0, imaginaryPeak = 0;
    // The expected waveform is built in double precision; each peak is the largest magnitude over
    // the whole period.
    for (int n = 0; n < N; ++n) {
        const double t = kTwoPi * n / N;
        real[n] = 900 + 200 * std::cos(10 * t) - 200 * std::cos(20 * t);
        imaginary[n] = -300 * std::sin(8 * t);
        realPeak = std::max(realPeak, std::fabs(real[n]));
        imaginaryPeak = std::max(imaginaryPeak, std::fabs(imaginary[n]));
    }
    const auto values = renderedValues(temp.root(), 'b', 0);
    ASSERT_EQ(values.size(), 2u * N);
    int worst = 0;
    for (int n = 0; n < N; ++n) {
        worst =
            std::max(worst, std::abs(values[2 * n] -
                                     static_cast<int>(std::lround(imaginary[n] / imaginaryPeak * 32000))));
        worst = std::max(
            worst, std::abs(values[2 * n + 1] - static_cast<int>(std::lround(real[n] / realPeak * 32000))));
    }
    // One step of slack allows for the rounding to 16 bits.
    EXPECT_LE(worst, 1);
    EXPECT_EQ(values[0], 0);                 // sin(0)
    // At n = N/32, 8t = π/2, so the imaginary channel is at its full −1 and lands exactly on
    // −32000.
    EXPECT_EQ(values[2 * (N / 32)], -32000); // −sin(π/2) at n = N/32
    // 900 + 200x − 200(2x² − 1) with x = cos(10t) peaks at x = 0.25, giving +1125, while its
    // lowest is +500. The largest magnitude is therefore positive, and that sample maps exactly to
    // 32000.
    EXPECT_EQ(channelPeaks(values, 1).second, 32000);
}

// Each density is paired with kMaxPartialDensity − density for the imaginary part, so the real and
// imaginary passes keep different numbers of partials.
TEST(RenderingComputation, EveryUnitFileHoldsOnePeriodPeakingAt32000) {
    const auto spectrum = noisySpectrum();
    for (int density : {0, 1057, 16384, 30000, 32767}) {
        SCOPED_TRACE(density);
        TempRoot temp;
        ComputeRendering(spectrum, density, kMaxPartialDensity - density, 'c', temp.root());
        const auto path = renderingPath(temp.root(), 'c', 0);
        EXPECT_EQ(fs::file_size(path), 44u + 131072u);
        const auto values = renderedValues(temp.root(), 'c', 0);
        ASSERT_EQ(values.size(), 65536u);
        for (int channel : {0, 1}) {
            const auto [lowest, highest] = channelPeaks(values, channel);
            // Whichever sign carries a channel's largest magnitude lands exactly on ±32000; the
            // other extreme stays within the range.
            EXPECT_TRUE(lowest == -32000 || highest == 32000) << "channel " << channel;
            EXPECT_GE(lowest, -32000);
            EXPECT_LE(highest, 32000);
        }
    }
}

// A pass whose every value is zero reaches a zero threshold at all N positions, yet it must write
// silence rather than be scaled up.
TEST(RenderingComputation, AllZeroPassGivesASilentChannel) {
    TempRoot temp;
    auto spectrum = emptySpectrum();
    spectrum[101] = {0.0, 7.0}; // imaginary parts only: the real pass has nothing to sound
    const auto partials = ComputeRendering(spectrum, 0, 0, 'a', temp.root());
    EXPECT_EQ(partials.partialsR, N); // every zero reaches a zero threshold
    EXPECT_EQ(partials.partialsI, 1);
    for (std::size_t divisor = 0; divisor < kDivisorTexts.size(); ++divisor) {
        const auto values = renderedValues(temp.root(), 'a', divisor);
        EXPECT_EQ(channelPeaks(values, 1), std::make_pair(0, 0)) << kDivisorTexts[divisor];
    }
    // A lone sinusoid is symmetric, so it reaches both −32000 and 32000.
    EXPECT_EQ(channelPeaks(renderedValues(temp.root(), 'a', 0), 0), std::make_pair(-32000, 32000));

    // The second run over the same root shows that every file, including channel 0's former
    // sinusoid, is rewritten with zeros.
    ComputeRendering(emptySpectrum(), 0, 0, 'a', temp.root());
    for (std::size_t divisor = 0; divisor < kDivisorTexts.size(); ++divisor) {
        const auto values = renderedValues(temp.root(), 'a', divisor);
        EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](std::int16_t v) { return v == 0; }));
    }
}

// Densities must lie in 0..32767 and the spectrum must have N + 1 entries. ComputeRendering
// refuses the letter 'n', which names the files BuildReinforcement writes. StretchToDivisors
// accepts 'n', as later tests show, but refuses 'd'.
TEST(RenderingComputation, RejectsBadArguments) {
    TempRoot temp;
    const auto spectrum = emptySpectrum();
    EXPECT_THROW(ComputeRendering(spectrum, -1, 0, 'a', temp.root()), std::invalid_argument);
    EXPECT_THROW(ComputeRendering(spectrum, 0, 32768, 'a', temp.root()), std::invalid_argument);
    EXPECT_THROW(ComputeRendering(spectrum, 0, 0, 'n', temp.root()), std::invalid_argument);
    EXPECT_THROW(ComputeRendering(std::vector<Complex>(N), 0, 0, 'a', temp.root()), std::invalid_argument);
    EXPECT_THROW(StretchToDivisors(RenderingSignal{}, 'd', temp.root()), std::invalid_argument);
}

// A ramp with half-integer steps on channel 1, so that midpoints fall on exact halves.
RenderingSignal rampSignal() {
    // Frames are numbered from 1 and channels are 0 and 1. Channel 1 steps by 0.5, so every
    // midpoint lands on a quarter or a half and shows which way the rounding goes.
    RenderingSignal w;
    for (int i = 1; i <= N; ++i) {
        w(i, 0) = (i - 1) - 16384.0; // −16384 .. 16383
        w(i, 1) = 0.5 * (i - 1);     // 0 .. 16383.5
    }
    // Called after a period is filled and before stretching. In the values below, interpolation
    // past frame N goes on with frame 1.
    w.repeatPeriodStart();
    return w;
}

// For factor m, output frame (j − 1)·m + r is ((m − r)·Wj + r·Wj+1) / m. Factor 1.5 instead maps
// each pair of input frames onto three outputs. For example, output frame 49151 = 3·16383 + 2
// takes (2·W32768 + W1) / 3, so channel 0 is (32766 − 16384) / 3 = 5460.67, which rounds to 5461.
TEST(StretchToDivisors, InterpolatesEachDivisorAndWrapsAroundThePeriod) {
    TempRoot temp;
    StretchToDivisors(rampSignal(), 'a', temp.root());

    // Hand-worked values: {divisor, output frame, channel 0, channel 1}.
    struct Value {
        std::size_t divisor;
        int frame;
        int channel0, channel1;
    };
    const Value expected[] = {
        {0, 0, -16384, 0},         // W1
        {0, 32767, 16383, 16384},  // 16383.5 rounds to the even 16384
        {1, 1, -16383, 0},         // (W1 + 2·W2) / 3: −16383.33, .33
        {1, 2, -16383, 1},         // (2·W2 + W3) / 3: −16382.67, .67
        {1, 49151, 5461, 10922},   // (W1 + 2·W32768) / 3: wraps to frame 1
        {2, 1, -16384, 0},         // −16383.5 and .25: halves go to even
        {2, 3, -16382, 1},         // −16382.5 → −16382, .75 → 1
        {2, 65535, 0, 8192},       // (16383 − 16384) / 2 = −.5 → 0, 8191.75 → 8192
        {3, 98303, -5462, 5461},   // (W32768 + 2·W1) / 3 = −5461.67, 5461.17
        {4, 131068, 16383, 16384}, // W32768 itself
        {4, 131069, 8191, 12288},  // (3·W32768 + W1) / 4 = 8191.25, 12287.625
        {4, 131070, 0, 8192},      // (2·W32768 + 2·W1) / 4 = −.5 → 0, 8191.75
        {4, 131071, -8192, 4096},  // (W32768 + 3·W1) / 4 = −8192.25, 4095.875
    };
    for (const Value& v : expected) {
        SCOPED_TRACE(std::string(kDivisorTexts[v.divisor]) + " frame " + std::to_string(v.frame));
        const auto values = renderedValues(temp.root(), 'a', v.divisor);
        EXPECT_EQ(values[2 * v.frame], v.channel0);
        EXPECT_EQ(values[2 * v.frame + 1], v.channel1);
    }
}

TEST(StretchToDivisors, EveryOutputFrameInterpolatesTheInputPeriodically) {
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> value(-20000.0, 20000.0);
    std::vector<double> input(2 * N); // one period, frame by frame
    for (double& v : input) v = value(generator);
    // Frames past N wrap back to frame 1 through the modulo, which is the periodic reading the
    // stretch is expected to follow.
    auto at = [&](int frame, int channel) { return input[2 * ((frame - 1) % N) + channel]; };
    RenderingSignal w;
    for (int i = 1; i <= N; ++i)
        for (int c : {0, 1}) w(i, c) = at(i, c);
    w.repeatPeriodStart();

    TempRoot temp;
    StretchToDivisors(w, 'n', temp.root());
    for (std::size_t divisor = 0; divisor < kDivisorTexts.size(); ++divisor) {
        SCOPED_TRACE(kDivisorTexts[divisor]);
        const auto values = renderedValues(temp.root(), 'n', divisor);
        ASSERT_EQ(values.size(), static_cast<std::size_t>(kDivisorValueCounts[divisor]));
        int mismatches = 0;
        // Frames per file are half the value count; for the 1.5 file, f / 3 picks the input pair
        // and f % 3 the weight within it.
        for (int f = 0; f < kDivisorValueCounts[divisor] / 2; ++f) {
            for (int c : {0, 1}) {
                double expected;
                if (divisor == 1) { // three output frames from every second input frame
                    const int j = 2 * (f / 3) + 1, r = f % 3;
                    expected = r == 0   ? at(j, c)
                               : r == 1 ? (at(j, c) + 2 * at(j + 1, c)) / 3
                                        : (2 * at(j + 1, c) + at(j + 2, c)) / 3;
                } else {
                    const int m = divisor == 0 ? 1 : static_cast<int>(divisor);
                    const int j = 1 + f / m, r = f % m;
                    expected = ((m - r) * at(j, c) + r * at(j + 1, c)) / m;
                }
                // nearbyint rounds halves to even under the default rounding mode, matching the
                // ties in the hand-worked table above, and the comparison is exact.
                if (values[2 * f + c] != static_cast<std::int16_t>(std::nearbyint(expected))) ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// Too large becomes 32767, too small −32768, and NaN becomes 0. The tie 32767.5 rounds up to
// 32768, one past the range, and is then clamped back.
TEST(StretchToDivisors, SaturatesTo16Bits) {
    RenderingSignal w;
    w(1, 0) = 40000.0;
    w(1, 1) = -1e9;
    w(2, 0) = 32767.5; // rounds to the even 32768, one past the range
    w(2, 1) = std::nan("");
    w.repeatPeriodStart();
    TempRoot temp;
    StretchToDivisors(w, 'n', temp.root());
    const auto values = renderedValues(temp.root(), 'n', 0);
    EXPECT_EQ(values[0], 32767);
    EXPECT_EQ(values[1], -32768);
    EXPECT_EQ(values[2], 32767);
    EXPECT_EQ(values[3], 0);
}

namespace {

// The canonical 44-byte header's fields, read at offsets 20, 22, 24, 28, 32, 34, 4 and 40 below.
struct WavFields {
    int format, channels, rate, byteRate, blockAlign, bits;
    std::uint32_t riffSize, dataBytes;
};

WavFields fieldsOf(const fs::path& path) {
    const auto h = readBytesAt(path, 0, 44);
    EXPECT_EQ(h.size(), 44u);
    // A short header is already recorded as a failure. Returning zeroed fields keeps the reads
    // below from running past the end of the vector.
    if (h.size() < 44) return {};
    EXPECT_EQ(std::string(h.begin(), h.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(h.begin() + 8, h.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(std::string(h.begin() + 36, h.begin() + 40), "data");
    return {readLE16(&h[20]),
            readLE16(&h[22]),
            static_cast<int>(readLE32(&h[24])),
            static_cast<int>(readLE32(&h[28])),
            readLE16(&h[32]),
            readLE16(&h[34]),
            readLE32(&h[4]),
            readLE32(&h[40])};
}

} // namespace

TEST(RenderingFiles, InstalledLayoutProvidesTwentySilentFilesWithTheirHeaders) {
    TempRoot temp;
    // Every letter in kRenderingLetters gets one file per divisor text; the title's twenty implies
    // four letters over the five divisors.
    ensureInstalledLayout(temp.root(), renderingLayoutFiles(temp.root()));
    EXPECT_EQ(renderingFileName('c', "1.5"), "device_c32k.dv1.5");
    for (char letter : kRenderingLetters) {
        for (std::size_t divisor = 0; divisor < kDivisorTexts.size(); ++divisor) {
            const auto path = renderingPath(temp.root(), letter, divisor);
            SCOPED_TRACE(path.filename().string());
            const auto dataBytes = 2 * static_cast<std::uint32_t>(kDivisorValueCounts[divisor]);
            ASSERT_TRUE(fs::exists(path));
            EXPECT_EQ(fs::file_size(path), 44u + dataBytes);
            const auto header = readBytesAt(path, 0, 44);
            const auto canonical = canonicalWavHeader(2, 32000, 16, dataBytes);
            EXPECT_TRUE(std::equal(header.begin(), header.end(), canonical.begin(), canonical.end()));
            const auto values = renderedValues(temp.root(), letter, divisor);
            EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](std::int16_t v) { return v == 0; }));
        }
    }
}

// The channels' durations are the data bytes over 128000, that is 32000 frames a second times 4
// bytes a frame. For the unit file, 131072 / 128000 gives 1.024 s.
TEST(RenderingFiles, HeadersDeclareTwoChannels32000HzAndEachStretchedLength) {
    TempRoot temp;
    // Start from missing files: the headers must come from the rendering itself.
    for (std::size_t divisor = 0; divisor < kDivisorTexts.size(); ++divisor)
        fs::remove(renderingPath(temp.root(), 'b', divisor));
    ComputeRendering(noisySpectrum(), 20000, 20000, 'b', temp.root());
    const double seconds[] = {1.024, 1.536, 2.048, 3.072, 4.096};
    for (std::size_t divisor = 0; divisor < kDivisorTexts.size(); ++divisor) {
        const auto path = renderingPath(temp.root(), 'b', divisor);
        SCOPED_TRACE(path.filename().string());
        const WavFields f = fieldsOf(path);
        EXPECT_EQ(f.format, 1);
        EXPECT_EQ(f.channels, 2);
        EXPECT_EQ(f.rate, 32000);
        EXPECT_EQ(f.byteRate, 128000);
        EXPECT_EQ(f.blockAlign, 4);
        EXPECT_EQ(f.bits, 16);
        // The RIFF size covers the 36 header bytes after its own field plus the data.
        EXPECT_EQ(f.riffSize, 36 + f.dataBytes);
        EXPECT_DOUBLE_EQ(f.dataBytes / 128000.0, seconds[divisor]);
        EXPECT_EQ(fs::file_size(path), 44u + f.dataBytes);
    }
}

TEST(RenderingFiles, ForeignHeadersAreReplacedTrailingBytesKeptAndEachFileReplacedWhole) {
    TempRoot temp;
    ensureInstalledLayout(temp.root(), renderingLayoutFiles(temp.root()));
    // Data sizes per index are 131072, 196608, 262144 and 393216 bytes: 1, 1.5, 2 and 3 times the
    // unit.
    const auto unit = renderingPath(temp.root(), 'c', 0);   // foreign header: mono 8000 Hz
    const auto half = renderingPath(temp.root(), 'c', 1);   // garbage shorter than a header
    const auto twice = renderingPath(temp.root(), 'c', 2);  // missing
    const auto thrice = renderingPath(temp.root(), 'c', 3); // correct, with bytes after the data
    test::writeFile(unit, test::waveFile(1, 8000, 8, std::vector<std::uint8_t>(300000, 0x55)));
    test::writeFile(half, {1, 2, 3});
    fs::remove(twice);
    auto longer = test::readFile(thrice);
    const std::vector<std::uint8_t> trailer{'L', 'I', 'S', 'T', 9, 8, 7};
    longer.insert(longer.end(), trailer.begin(), trailer.end());
    test::writeFile(thrice, longer);
    // A reader that holds the old file keeps reading it whole: the new one takes its name at once.
    std::ifstream held(thrice, std::ios::binary);

    ComputeRendering(noisySpectrum(), 100, 200, 'c', temp.root());
    // The held stream is read only after the rendering has run, so what it returns shows that the
    // old contents were not overwritten under it.
    const std::vector<std::uint8_t> heldBytes{std::istreambuf_iterator<char>(held), {}};
    EXPECT_EQ(heldBytes, longer);

    for (std::size_t divisor : {0u, 1u, 2u, 3u}) {
        const auto path = renderingPath(temp.root(), 'c', divisor);
        SCOPED_TRACE(path.filename().string());
        const auto dataBytes = 2 * static_cast<std::uint32_t>(kDivisorValueCounts[divisor]);
        const auto header = readBytesAt(path, 0, 44);
        const auto canonical = canonicalWavHeader(2, 32000, 16, dataBytes);
        EXPECT_TRUE(std::equal(header.begin(), header.end(), canonical.begin(), canonical.end()));
    }
    // The foreign file was longer than the new data: what lies beyond it stays.
    EXPECT_EQ(fs::file_size(unit), 44u + 300000u);
    EXPECT_EQ(readBytesAt(unit, 44 + 131072, 4), std::vector<std::uint8_t>(4, 0x55));
    EXPECT_EQ(fs::file_size(half), 44u + 196608u);
    EXPECT_EQ(fs::file_size(twice), 44u + 262144u);
    // The trailer reappears right after the 393216 new data bytes.
    EXPECT_EQ(readBytesAt(thrice, 44 + 393216, 100), trailer);
}

TEST(BuildReinforcement, UnitFileCarriesTheNoiseDataUnchanged) {
    TempRoot temp;
    std::mt19937 generator(99);
    std::vector<std::uint8_t> noise(131072);
    for (auto& b : noise) b = static_cast<std::uint8_t>(generator());
    // Both 16-bit extremes sit in frame 1, so any rescaling or clamping of the noise would show in
    // the unit file.
    noise[0] = 0x00, noise[1] = 0x80; // −32768
    noise[2] = 0xFF, noise[3] = 0x7F; // 32767
    const fs::path voicing = temp.root().matrices() / "voice.wav";
    test::writeFile(voicing, test::waveFile(2, 32000, 16, noise));

    BuildReinforcement(voicing, temp.root());

    const auto path = renderingPath(temp.root(), 'n', 0);
    // Asking for far more than the file holds and getting exactly the noise back shows that the
    // unit file's data is the 131072 bytes and nothing more.
    EXPECT_EQ(readBytesAt(path, 44, 1 << 20), noise);
    // The ÷2 file interleaves the frames with their midpoints, the last one reaching back to frame 1.
    const auto halves = renderedValues(temp.root(), 'n', 2);
    const auto source = valuesOf(voicing, 65536);
    // Output frames 0 and 2 are source frames 0 and 1, values 0, 1 and 4. Output frame 1, value 2
    // onward, is their midpoint. The last value, 131071, is channel 1 of the final midpoint
    // between source frame 32767 and frame 0.
    EXPECT_EQ(halves[0], source[0]);
    EXPECT_EQ(halves[1], source[1]);
    EXPECT_EQ(halves[4], source[2]);
    EXPECT_EQ(halves[2], static_cast<std::int16_t>(std::nearbyint((source[0] + source[2]) / 2.0)));
    EXPECT_EQ(halves[131071], static_cast<std::int16_t>(std::nearbyint((source[65535] + source[1]) / 2.0)));
}

TEST(BuildReinforcement, ShortFileIsSilentBeyondItsEndAndMissingFileWritesNothing) {
    TempRoot temp;
    const fs::path voicing = temp.root().matrices() / "short.wav";
    // 1001 bytes give 500 values; the stray byte is not taken as a value.
    std::vector<std::uint8_t> noise(1001, 0x11); // 250 frames and one stray byte
    test::writeFile(voicing, test::waveFile(2, 32000, 16, noise));
    BuildReinforcement(voicing, temp.root());
    const auto values = renderedValues(temp.root(), 'n', 0);
    // The unit file keeps its full 65536 values even from a short source, zero beyond the 500
    // read.
    ASSERT_EQ(values.size(), 65536u);
    EXPECT_TRUE(
        std::all_of(values.begin(), values.begin() + 500, [](std::int16_t v) { return v == 0x1111; }));
    EXPECT_TRUE(std::all_of(values.begin() + 500, values.end(), [](std::int16_t v) { return v == 0; }));

    const fs::path missing = temp.root().matrices() / "gone.wav";
    // A try block rather than EXPECT_THROW, so that the error's path can be checked as well.
    try {
        BuildReinforcement(missing, temp.root());
        FAIL() << "a missing file must not pass";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), missing);
    }
    EXPECT_EQ(renderedValues(temp.root(), 'n', 0), values); // the previous set stays
}
