#include "quenmoor/analysis/matrix_synthesis.h"

#include "quenmoor/analysis/fft.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <future>
#include <vector>

namespace quenmoor {

namespace {

constexpr int kSide = 256;
constexpr std::size_t kCells = kSide * kSide;
constexpr double kExtremeStart = 16777216.0;

// Levels 0..255 of a log matrix of kCells values stored like the pictures. An imaginary or real
// matrix is scaled by the share r of its maximum in the complex maximum cx of the same plane. A plane
// that is constant (mx − mn = 0, e.g. a colour plane that is zero everywhere) draws level 0: a black
// plane. Every level fits a byte: r ≤ 1, since no |im| or |re| exceeds the modulus.
void levelsOf(const double* values, double mn, double mx, const double* complexMaximum,
              std::uint8_t* levels) {
    std::fill(levels, levels + kCells, 0);
    const double range = mx - mn;
    if (!(range > 0)) return;
    if (complexMaximum) {
        const double cx = *complexMaximum;
        if (!(cx > 0)) return;
        const double r = mx / cx;
        for (std::size_t n = 0; n < kCells; ++n)
            levels[n] = static_cast<std::uint8_t>(static_cast<int>(255 * ((r * (values[n] - mn)) / range)));
    } else {
        for (std::size_t n = 0; n < kCells; ++n)
            levels[n] = static_cast<std::uint8_t>(static_cast<int>(255 * ((values[n] - mn) / range)));
    }
}

// The levels of the imaginary, real and complex log matrices of one centred spectrum, each stored
// from element (1, 1) with the first index fastest, as the pictures are.
struct PlaneLevels {
    std::vector<std::uint8_t> imaginary = std::vector<std::uint8_t>(kCells);
    std::vector<std::uint8_t> real = std::vector<std::uint8_t>(kCells);
    std::vector<std::uint8_t> modulus = std::vector<std::uint8_t>(kCells);
};

PlaneLevels planeLevelsOf(const ComplexGrid& spectrum) {
    // The three log matrices, kept by the thread for its next plane so that no page of them is
    // cleared again.
    thread_local std::vector<double> logs(3 * kCells);
    double* const imaginary = logs.data();
    double* const real = imaginary + kCells;
    double* const modulus = real + kCells;
    // 2^24, far beyond any log level of a spectrum: the first value of a matrix replaces either
    // start. The values are finite and never −0, so the extremes do not depend on the order they
    // are visited in.
    std::array<double, 3> minimum{kExtremeStart, kExtremeStart, kExtremeStart};
    std::array<double, 3> maximum{-kExtremeStart, -kExtremeStart, -kExtremeStart};
    for (int j = 1; j <= kSide; ++j) {
        const Complex* row = &spectrum(1, j);
        const std::size_t at = kSide * static_cast<std::size_t>(j - 1);
        for (int i = 0; i < kSide; ++i) {
            const double re = row[i].re, im = row[i].im;
            // Absolute values as the square root of the square, so the results match bit for bit.
            const std::array<double, 3> v = {std::log(std::sqrt(im * im) + 1),
                                             std::log(std::sqrt(re * re) + 1),
                                             std::log(std::sqrt(re * re + im * im) + 1)};
            imaginary[at + i] = v[0];
            real[at + i] = v[1];
            modulus[at + i] = v[2];
            for (int m = 0; m < 3; ++m) {
                if (v[m] < minimum[m]) minimum[m] = v[m];
                if (v[m] > maximum[m]) maximum[m] = v[m];
            }
        }
    }
    PlaneLevels levels;
    const double cx = maximum[2];
    levelsOf(imaginary, minimum[0], maximum[0], &cx, levels.imaginary.data());
    levelsOf(real, minimum[1], maximum[1], &cx, levels.real.data());
    levelsOf(modulus, minimum[2], maximum[2], nullptr, levels.modulus.data());
    return levels;
}

} // namespace

void LogFFT(ProcessingState& state) {
    const std::vector<Colour>& magnitudePortacle = state.picture[2].pixels();
    const std::vector<Colour>& chromaPortacle = state.picture[5].pixels();
    // Row by row, as the surfaces and the grids are stored.
    for (int y = 0; y < kSide; ++y) {
        Complex* magnitude = &state.magnitudeSpectrum(1, y + 1);
        Complex* red = &state.chromaRedSpectrum(1, y + 1);
        Complex* green = &state.chromaGreenSpectrum(1, y + 1);
        Complex* blue = &state.chromaBlueSpectrum(1, y + 1);
        const std::size_t at = kSide * static_cast<std::size_t>(y);
        for (int x = 0; x < kSide; ++x) {
            const Colour p = magnitudePortacle[at + x];
            magnitude[x] = {static_cast<double>(redOf(p)), 0.0};
            const Colour q = chromaPortacle[at + x];
            red[x] = {static_cast<double>(redOf(q)), 0.0};
            green[x] = {static_cast<double>(greenOf(q)), 0.0};
            blue[x] = {static_cast<double>(blueOf(q)), 0.0};
        }
    }

    // The four planes share nothing, so two of them may go to a second thread; a fixed split, and
    // each plane computed exactly as on one thread, so the levels never depend on the timing.
    const auto transformedLevels = [](ComplexGrid& spectrum) {
        checkTransform(ForwardFFT2D(spectrum, kSide, kSide), "a portacle plane");
        SwapQuadrants(spectrum, kSide, kSide);
        return planeLevelsOf(spectrum);
    };
    auto greenAndBlue = std::async(helperLaunch(state), [&] {
        return std::array<PlaneLevels, 2>{transformedLevels(state.chromaGreenSpectrum),
                                          transformedLevels(state.chromaBlueSpectrum)};
    });
    const PlaneLevels grey = transformedLevels(state.magnitudeSpectrum);
    const PlaneLevels red = transformedLevels(state.chromaRedSpectrum);
    const auto [green, blue] = greenAndBlue.get();

    // Each matrix is set pixel by pixel, in copy mode whatever mode the portacles were drawn in:
    // MatrixColours row by row, then the surfaces from those rows.
    const auto greyOf = [](const std::vector<std::uint8_t>& level, std::size_t n) {
        return rgb(level[n], level[n], level[n]);
    };
    for (int y = 0; y < kSide; ++y) {
        const std::size_t at = kSide * static_cast<std::size_t>(y);
        std::array<Colour*, 7> rows{};
        for (int k = 1; k <= 6; ++k) rows[k] = &state.matrixColour(0, y, k);
        for (int x = 0; x < kSide; ++x) {
            const std::size_t n = at + x;
            rows[1][x] = greyOf(grey.imaginary, n);
            rows[2][x] = greyOf(grey.real, n);
            rows[3][x] = greyOf(grey.modulus, n);
            rows[4][x] = rgb(red.imaginary[n], green.imaginary[n], blue.imaginary[n]);
            rows[5][x] = rgb(red.real[n], green.real[n], blue.real[n]);
            rows[6][x] = rgb(red.modulus[n], green.modulus[n], blue.modulus[n]);
        }
        for (int k = 1; k <= 6; ++k) state.picture[k].setRow(y, {rows[k], static_cast<std::size_t>(kSide)});
    }
}

} // namespace quenmoor
