#include "quenmoor/analysis/matrix_synthesis.h"

#include "quenmoor/analysis/fft.h"

#include <array>
#include <cmath>
#include <future>
#include <vector>

namespace quenmoor {

namespace {

constexpr int kSide = 256;
// 2^24, far beyond any log level of a spectrum: the first value of a matrix replaces either start.
constexpr double kExtremeStart = 16777216.0;

// One log matrix over elements (1..256, 1..256), stored from (1, 1) with the first index fastest.
struct LogMatrix {
    std::vector<double> values = std::vector<double>(kSide * kSide);
    double minimum = kExtremeStart;
    double maximum = -kExtremeStart;

    double& at(int i, int j) { return values[(i - 1) + kSide * static_cast<std::size_t>(j - 1)]; }
    double at(int i, int j) const { return values[(i - 1) + kSide * static_cast<std::size_t>(j - 1)]; }

    void findExtremes() {
        for (double v : values) {
            if (v < minimum) minimum = v;
            if (v > maximum) maximum = v;
        }
    }
};

// The imaginary, real and complex log matrices of one centred spectrum.
struct LogMatrices {
    LogMatrix imaginary, real, modulus;
};

LogMatrices logMatricesOf(const ComplexGrid& spectrum) {
    LogMatrices m;
    for (int j = 1; j <= kSide; ++j)
        for (int i = 1; i <= kSide; ++i) {
            const Complex& s = spectrum(i, j);
            // Absolute values as the square root of the square, so the results match bit for bit.
            m.imaginary.at(i, j) = std::log(std::sqrt(s.im * s.im) + 1);
            m.real.at(i, j) = std::log(std::sqrt(s.re * s.re) + 1);
            m.modulus.at(i, j) = std::log(std::sqrt(s.re * s.re + s.im * s.im) + 1);
        }
    m.imaginary.findExtremes();
    m.real.findExtremes();
    m.modulus.findExtremes();
    return m;
}

// Levels 0..255 of a log matrix, stored like the matrix. An imaginary or real matrix is scaled by
// the share r of its maximum in the complex maximum cx of the same plane. A plane that is constant
// (mx − mn = 0, e.g. a colour plane that is zero everywhere) draws level 0: a black plane.
std::vector<int> levelsOf(const LogMatrix& m, const double* complexMaximum) {
    std::vector<int> levels(m.values.size(), 0);
    const double mn = m.minimum, mx = m.maximum;
    const double range = mx - mn;
    if (!(range > 0)) return levels;
    if (complexMaximum) {
        const double cx = *complexMaximum;
        if (!(cx > 0)) return levels;
        const double r = mx / cx;
        for (std::size_t n = 0; n < levels.size(); ++n)
            levels[n] = static_cast<int>(255 * ((r * (m.values[n] - mn)) / range));
    } else {
        for (std::size_t n = 0; n < levels.size(); ++n)
            levels[n] = static_cast<int>(255 * ((m.values[n] - mn) / range));
    }
    return levels;
}

struct PlaneLevels {
    std::vector<int> imaginary, real, modulus;
};

PlaneLevels planeLevelsOf(const ComplexGrid& spectrum) {
    const LogMatrices m = logMatricesOf(spectrum);
    const double cx = m.modulus.maximum;
    return {levelsOf(m.imaginary, &cx), levelsOf(m.real, &cx), levelsOf(m.modulus, nullptr)};
}

} // namespace

void LogFFT(ProcessingState& state) {
    const Bitmap& magnitudePortacle = state.picture[2];
    const Bitmap& chromaPortacle = state.picture[5];
    // Row by row, as the surfaces and the grids are stored.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const Colour p = magnitudePortacle.pixel(x, y);
            state.magnitudeSpectrum(x + 1, y + 1) = {static_cast<double>(redOf(p)), 0.0};
            const Colour q = chromaPortacle.pixel(x, y);
            state.chromaRedSpectrum(x + 1, y + 1) = {static_cast<double>(redOf(q)), 0.0};
            state.chromaGreenSpectrum(x + 1, y + 1) = {static_cast<double>(greenOf(q)), 0.0};
            state.chromaBlueSpectrum(x + 1, y + 1) = {static_cast<double>(blueOf(q)), 0.0};
        }

    // The four planes share nothing, so two of them go to a second thread; a fixed split, and each
    // plane computed exactly as on one thread, so the levels never depend on the timing.
    const auto transformedLevels = [](ComplexGrid& spectrum) {
        checkTransform(ForwardFFT2D(spectrum, kSide, kSide), "a portacle plane");
        SwapQuadrants(spectrum, kSide, kSide);
        return planeLevelsOf(spectrum);
    };
    auto greenAndBlue = std::async(std::launch::async, [&] {
        return std::array<PlaneLevels, 2>{transformedLevels(state.chromaGreenSpectrum),
                                          transformedLevels(state.chromaBlueSpectrum)};
    });
    const PlaneLevels grey = transformedLevels(state.magnitudeSpectrum);
    const PlaneLevels red = transformedLevels(state.chromaRedSpectrum);
    const auto [green, blue] = greenAndBlue.get();

    state.picture[2].clear(0);
    state.picture[5].clear(0);

    // The matrices are set pixel by pixel whatever mode the portacles were drawn in.
    std::array<DrawMode, 7> modes{};
    for (int k = 1; k <= 6; ++k) {
        modes[k] = state.picture[k].drawMode();
        state.picture[k].setDrawMode(DrawMode::Copy);
    }
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const std::size_t n = x + kSide * static_cast<std::size_t>(y);
            const std::array<Colour, 7> colours = {
                0,
                rgb(grey.imaginary[n], grey.imaginary[n], grey.imaginary[n]),
                rgb(grey.real[n], grey.real[n], grey.real[n]),
                rgb(grey.modulus[n], grey.modulus[n], grey.modulus[n]),
                rgb(red.imaginary[n], green.imaginary[n], blue.imaginary[n]),
                rgb(red.real[n], green.real[n], blue.real[n]),
                rgb(red.modulus[n], green.modulus[n], blue.modulus[n]),
            };
            for (int k = 1; k <= 6; ++k) {
                state.picture[k].setPixel(x, y, colours[k]);
                state.matrixColour(x, y, k) = colours[k];
            }
        }
    for (int k = 1; k <= 6; ++k) state.picture[k].setDrawMode(modes[k]);
}

} // namespace quenmoor
