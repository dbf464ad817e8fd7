#include "quenmoor/rendering/rendering_computation.h"

#include "quenmoor/analysis/fft.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/wav_header.h"

#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace quenmoor {

namespace {

constexpr int kChannels = 2;
constexpr int kFrameRate = 32000;
constexpr int kBitsPerSample = 16;
constexpr std::uint64_t kDataOffset = 44;
constexpr double kPeak = 32000.0;

// Rounds halves to even and saturates to 16 bits; a value that is not a number is silence.
std::int16_t toSample(double value) {
    const double rounded = std::nearbyint(value);
    if (std::isnan(rounded)) return 0;
    if (rounded <= -32768.0) return -32768;
    if (rounded >= 32767.0) return 32767;
    return static_cast<std::int16_t>(rounded);
}

// Sample data of the files of a rendering set, one file after the other; every value of a file is
// set before it is written, so the block is left uninitialised.
class SampleBlock {
  public:
    SampleBlock() : bytes_(new std::uint8_t[2 * static_cast<std::size_t>(kDivisorValueCounts.back())]) {}
    void set(std::size_t position, double value) {
        writeLE16(&bytes_[2 * position], static_cast<std::uint16_t>(toSample(value)));
    }
    std::span<const std::uint8_t> first(int values) const {
        return {bytes_.get(), 2 * static_cast<std::size_t>(values)};
    }

  private:
    std::unique_ptr<std::uint8_t[]> bytes_;
};

// The divisors 1, 1.5, 2, 3 and 4 as fractions p / q.
constexpr std::array<std::pair<int, int>, 5> kDivisorFractions{{{1, 1}, {3, 2}, {2, 1}, {3, 1}, {4, 1}}};

// Fills the block with the signal stretched by the divisor of that index: output frame f is the
// linear interpolation at input frame 1 + f / divisor, values written channel 0 then channel 1.
// A frame that falls on an input frame takes it as it stands.
void stretchInto(SampleBlock& o, const RenderingSignal& w, std::size_t divisorIndex) {
    const auto [p, q] = kDivisorFractions[divisorIndex];
    const int frames = kDivisorValueCounts[divisorIndex] / kChannels;
    for (int f = 0; f < frames; ++f) {
        const int j = 1 + f * q / p, r = f * q % p;
        for (int c = 0; c < kChannels; ++c) {
            const double value = r == 0 ? w(j, c) : ((p - r) * w(j, c) + r * w(j + 1, c)) / p;
            o.set(2 * static_cast<std::size_t>(f) + c, value);
        }
    }
}

// Writes the rendering whole or not at all: a fresh header, so that a missing or damaged installed
// file cannot make it play at the wrong pitch, then the data, then whatever a longer file held beyond
// it, as a write in place would have left it.
void writeRenderingFile(const std::filesystem::path& path, std::span<const std::uint8_t> data) {
    const auto header =
        canonicalWavHeader(kChannels, kFrameRate, kBitsPerSample, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > bytes.size()) {
        const auto beyond = readBytesAt(path, bytes.size(), static_cast<std::size_t>(size - bytes.size()));
        bytes.insert(bytes.end(), beyond.begin(), beyond.end());
    }
    writeRemadeFile(path, bytes);
}

struct PassResult {
    std::int32_t kept = 0;
    double peak = 0.0;
};

// Keeps the partials of one part (real or imaginary) of the spectrum that reach the strongest one
// (0 Hz left out) divided by the dividend, transforms them and puts the result's real parts into
// one channel of w.
PassResult renderPass(std::span<const Complex> spectrum, double dividend, bool imaginary,
                      std::vector<Complex>& x, RenderingSignal& w, int channel) {
    for (int k = 1; k <= kRenderingPoints; ++k)
        x[k] = imaginary ? Complex{0.0, spectrum[k].im} : Complex{spectrum[k].re, 0.0};
    auto part = [imaginary](Complex& z) -> double& { return imaginary ? z.im : z.re; };

    double strongest = 0.0;
    for (int k = 2; k <= kRenderingPoints; ++k) {
        const double magnitude = std::fabs(part(x[k]));
        if (magnitude > strongest) strongest = magnitude;
    }

    PassResult result;
    const bool keepAll = dividend >= 32768.0;
    const double threshold = strongest / dividend;
    for (int k = 1; k <= kRenderingPoints; ++k) {
        if (keepAll || std::fabs(part(x[k])) >= threshold)
            ++result.kept;
        else
            part(x[k]) = 0.0;
    }

    if (!ForwardFFT(x, kRenderingPoints)) throw std::logic_error("the rendering transform did not run");

    for (int i = 1; i <= kRenderingPoints; ++i) {
        w(i, channel) = x[i].re;
        const double magnitude = std::fabs(x[i].re);
        if (magnitude > result.peak) result.peak = magnitude;
    }
    return result;
}

// Scales a channel to a peak of exactly ±32000; a channel with a zero peak is all zeros and stays
// silent instead of dividing by zero.
void normalise(RenderingSignal& w, int channel, double peak) {
    if (peak == 0.0) return;
    for (int i = 1; i <= kRenderingPoints; ++i) w(i, channel) = w(i, channel) / peak * kPeak;
}

double dividendOf(int density) {
    return 1.0 / (1.0 - density / 32768.0);
}

void checkDensity(int density) {
    if (density < 0 || density > kMaxPartialDensity)
        throw std::invalid_argument("partial density out of range: " + std::to_string(density));
}

} // namespace

void RenderingSignal::repeatPeriodStart() {
    for (int c = 0; c < 2; ++c) {
        (*this)(kRenderingPoints + 1, c) = (*this)(1, c);
        (*this)(kRenderingPoints + 2, c) = (*this)(2, c);
    }
}

RenderingPartials ComputeRendering(std::span<const Complex> spectrum, int d, int di, char letter,
                                   const RootFolder& root) {
    return ComputeRendering(spectrum, d, di, letter, root.ephemeral());
}

RenderingPartials ComputeRendering(std::span<const Complex> spectrum, int d, int di, char letter,
                                   const std::filesystem::path& folder) {
    if (spectrum.size() < static_cast<std::size_t>(kRenderingPoints) + 1)
        throw std::invalid_argument("the spectrum needs positions 1 to 32768");
    checkDensity(d);
    checkDensity(di);
    if (letter != 'a' && letter != 'b' && letter != 'c')
        throw std::invalid_argument(std::string("no rendering channel of letter ") + letter);

    std::vector<Complex> x(static_cast<std::size_t>(kRenderingPoints) + 1);
    RenderingSignal w;
    const PassResult real = renderPass(spectrum, dividendOf(d), false, x, w, 1);
    const PassResult imaginary = renderPass(spectrum, dividendOf(di), true, x, w, 0);
    normalise(w, 1, real.peak);
    normalise(w, 0, imaginary.peak);
    w.repeatPeriodStart();
    StretchToDivisors(w, letter, folder);
    return {real.kept, imaginary.kept};
}

void BuildReinforcement(const std::filesystem::path& noiseFile, const RootFolder& root) {
    constexpr std::size_t dataBytes = 4 * static_cast<std::size_t>(kRenderingPoints);
    const std::vector<std::uint8_t> bytes = readBytesAt(noiseFile, kDataOffset, dataBytes);

    RenderingSignal w;
    // Frames beyond a short file's end stay silent.
    const std::size_t values = bytes.size() / 2;
    for (std::size_t v = 0; v < values; ++v)
        w(static_cast<int>(v / 2) + 1, static_cast<int>(v % 2)) =
            static_cast<std::int16_t>(readLE16(&bytes[2 * v]));
    w.repeatPeriodStart();
    StretchToDivisors(w, 'n', root);
}

void StretchToDivisors(const RenderingSignal& signal, char letter, const RootFolder& root) {
    StretchToDivisors(signal, letter, root.ephemeral());
}

void StretchToDivisors(const RenderingSignal& signal, char letter, const std::filesystem::path& folder) {
    bool known = false;
    for (char l : kRenderingLetters) known = known || l == letter;
    if (!known) throw std::invalid_argument(std::string("no rendering set of letter ") + letter);

    SampleBlock block;
    for (std::size_t divisor = 0; divisor < kDivisorTexts.size(); ++divisor) {
        stretchInto(block, signal, divisor);
        writeRenderingFile(folder / renderingFileName(letter, kDivisorTexts[divisor]),
                           block.first(kDivisorValueCounts[divisor]));
    }
}

} // namespace quenmoor
