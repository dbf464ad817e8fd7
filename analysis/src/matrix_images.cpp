#include "quenmoor/analysis/matrix_images.h"

#include "matrix_chart_tables.h"
#include "quenmoor/analysis/chart_cells.h"
#include "quenmoor/analysis/image_finishing.h"
#include "quenmoor/analysis/number_format.h"
#include "quenmoor/analysis/summary_chart.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace quenmoor {

namespace {

constexpr int kSide = 256;

// Zone boundaries: the inner disc and the ring each cover about a third of the square.
constexpr double kInnerRadius = 83.38816216;
constexpr double kOuterRadius = 117.9286696;

constexpr const char* kSumPattern = "+0;-0";
constexpr const char* kRelativePattern = "+##0.0%;-##0.0%";
constexpr const char* kLeftSharePattern = "-##0.0%";
constexpr const char* kRightSharePattern = "+##0.0%";
constexpr const char* kRatioPattern = "+0.00\\x;-0.00\\x";
constexpr const char* kMillionsPattern = "##.000M";
constexpr const char* kImaginaryDistancePattern = "#.0%\\I";
constexpr const char* kRealDistancePattern = "#.0%\\R";

int zoneOf(int x, int y) {
    const double dx = x - 128, dy = y - 128;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r <= kInnerRadius) return 1;
    if (r < kOuterRadius) return 2;
    return 3;
}

// The degenerate divisions of the statistics (a column whose sums are all zero, three equal
// brightness sums) give 0 rather than an undefined value.
double quotient(double numerator, double denominator) {
    return denominator == 0 ? 0.0 : numerator / denominator;
}

// Sums per zone (0 = whole picture, 1..3) and channel (0 = magnitude grey, 1..3 = red, green, blue).
using Sums = std::array<std::array<double, 4>, 4>;

struct ImageSums {
    Sums imaginary{}, real{}, modulus{}; // U_I, U_R, U_C
    Sums signedReal{}, signedModulus{};  // S_R, S_C
};

// The zone of every pixel, row by row; worked out once.
const std::array<std::uint8_t, kSide * kSide>& pixelZones() {
    static const auto zones = [] {
        std::array<std::uint8_t, kSide * kSide> z{};
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                z[x + kSide * static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(zoneOf(x, y));
        return z;
    }();
    return zones;
}

ImageSums sumImages(ProcessingState& state) {
    // Every level is a whole number below 256 and every sign −1, 0 or 1, so each sum is a whole
    // number far below 2^53: added up in whole numbers, pixel by pixel in memory order, it is
    // exactly the double that adding the levels one by one as doubles gives, in any order.
    using WholeSums = std::array<std::array<std::int64_t, 4>, 4>; // [zone][channel]
    WholeSums imaginary{}, real{}, modulus{}, signedReal{}, signedModulus{};
    const std::array<const ComplexGrid*, 4> spectra = {&state.magnitudeSpectrum, &state.chromaRedSpectrum,
                                                       &state.chromaGreenSpectrum, &state.chromaBlueSpectrum};
    const auto& zones = pixelZones();
    // Channel k of the imaginary, real and complex images: grey in (a), (b), (c), red, green and
    // blue in (d), (e), (f).
    for (int k = 0; k <= 3; ++k) {
        const int first = k == 0 ? 1 : 4;
        // The grey of a magnitude image is its red; red, green and blue are channels 0..2.
        const int channel = k == 0 ? 0 : k - 1;
        for (int y = 0; y < kSide; ++y) {
            const Colour* imaginaryRow = &state.matrixColour(0, y, first);
            const Colour* realRow = &state.matrixColour(0, y, first + 1);
            const Colour* modulusRow = &state.matrixColour(0, y, first + 2);
            const Complex* cells = &(*spectra[k])(1, y + 1);
            const std::uint8_t* zoneRow = &zones[kSide * static_cast<std::size_t>(y)];
            // A row crosses the zones in a few runs; each run is summed on its own.
            for (int x0 = 0, x1; x0 < kSide; x0 = x1) {
                const int zone = zoneRow[x0];
                for (x1 = x0 + 1; x1 < kSide && zoneRow[x1] == zone; ++x1) {
                }
                std::int64_t i = 0, r = 0, m = 0, sr = 0, sm = 0;
                for (int x = x0; x < x1; ++x) {
                    const double re = cells[x].re, im = cells[x].im;
                    const int reSign = (re > 0) - (re < 0), imSign = (im > 0) - (im < 0);
                    const int realLevel = channelOf(realRow[x], channel);
                    const int modulusLevel = channelOf(modulusRow[x], channel);
                    i += channelOf(imaginaryRow[x], channel);
                    r += realLevel;
                    m += modulusLevel;
                    sr += realLevel * reSign;
                    sm += modulusLevel * reSign * imSign;
                }
                imaginary[zone][k] += i;
                real[zone][k] += r;
                modulus[zone][k] += m;
                signedReal[zone][k] += sr;
                signedModulus[zone][k] += sm;
            }
        }
    }

    ImageSums sums;
    const auto toDoubles = [](WholeSums& whole, Sums& out) {
        for (int k = 0; k <= 3; ++k) {
            whole[0][k] = whole[1][k] + whole[2][k] + whole[3][k];
            for (int z = 0; z <= 3; ++z) out[z][k] = static_cast<double>(whole[z][k]);
        }
    };
    toDoubles(imaginary, sums.imaginary);
    toDoubles(real, sums.real);
    toDoubles(modulus, sums.modulus);
    toDoubles(signedReal, sums.signedReal);
    toDoubles(signedModulus, sums.signedModulus);
    return sums;
}

// The main column of channel k (4 = totals) and zone z; its companion is the column before it.
int mainColumn(int k, int z) {
    return 8 * (4 - k) + 2 * z + 2;
}

// The families from the smallest brightness sum to the largest; of the conditions that hold, the
// last one tested names the order.
const char* orderLabel(double i, double r, double c) {
    const char* label = "";
    if (i <= r && r <= c) label = "I-R-C";
    if (r <= i && i <= c) label = "R-I-C";
    if (c <= r && r <= i) label = "C-R-I";
    if (c <= i && i <= r) label = "C-I-R";
    if (i <= c && c <= r) label = "I-C-R";
    if (r <= c && c <= i) label = "R-C-I";
    return label;
}

} // namespace

void fillChartTables(ProcessingState& state) {
    auto& V = state.chartValues;
    auto& T = state.chartTexts;
    V.fill(0.0);

    const ImageSums sums = sumImages(state);

    // Sums per channel column, accumulated into the totals columns.
    for (int k = 0; k <= 3; ++k)
        for (int z = 0; z <= 3; ++z) {
            const int c = mainColumn(k, z);
            const int t = 2 * z + 2;
            const double sr = sums.signedReal[z][k], sc = sums.signedModulus[z][k];
            V(c, kSignedRealLine, kRightBand) = sr;
            V(c, kDifferenceLine, kRightBand) = sc - sr;
            V(c, kSignedModulusLine, kRightBand) = sc;
            V(t, kSignedRealLine, kRightBand) += sr;
            V(t, kDifferenceLine, kRightBand) += sc - sr;
            V(t, kSignedModulusLine, kRightBand) += sc;
            V(c, kBrightnessLine, kLeftBand) = sums.imaginary[z][k];
            V(c, kBrightnessLine, kRightBand) = sums.real[z][k];
            V(c - 1, kBrightnessLine, kMiddleBand) = sums.modulus[z][k];
            V(t, kBrightnessLine, kLeftBand) += sums.imaginary[z][k];
            V(t, kBrightnessLine, kRightBand) += sums.real[z][k];
            V(t - 1, kBrightnessLine, kMiddleBand) += sums.modulus[z][k];
            for (int column : {c, t})
                for (int line : {kSignedRealLine, kDifferenceLine, kSignedModulusLine})
                    T(column, line, kRightBand) = FormatNumber(V(column, line, kRightBand), kSumPattern);
        }

    // Shares of S_C − S_R and S_C.
    for (int c = 2; c <= 40; c += 2) {
        const double difference = V(c, kDifferenceLine, kRightBand);
        const double a = std::fabs(difference), b = std::fabs(V(c, kSignedModulusLine, kRightBand));
        double& left = V(c, kShareLine, kLeftBand);
        double& right = V(c, kShareLine, kRightBand);
        if (difference >= 0) {
            left = quotient(a, a + b);
            right = quotient(b, a + b);
        } else {
            right = quotient(a, a + b);
            left = quotient(b, a + b);
        }
    }

    // Maxima of the signed sums, over the channel columns and over the totals columns.
    const auto raiseMaximum = [&](int column, int line, int band) {
        double& maximum = V(kMaximaColumn, line, band);
        if (std::fabs(V(column, line, kRightBand)) > maximum)
            maximum = std::fabs(V(column, line, kRightBand));
    };
    for (int k = 0; k <= 3; ++k)
        for (int z = 0; z <= 3; ++z) {
            const int c = mainColumn(k, z);
            raiseMaximum(c, kSignedRealLine, kChannelMaximaBand);
            raiseMaximum(c, kSignedModulusLine, kChannelMaximaBand);
        }
    for (int t = 2; t <= 8; t += 2) {
        raiseMaximum(t, kSignedRealLine, kTotalsMaximaBand);
        raiseMaximum(t, kSignedModulusLine, kTotalsMaximaBand);
    }
    for (int line : {kSignedRealLine, kSignedModulusLine})
        for (int band : {kChannelMaximaBand, kTotalsMaximaBand})
            if (V(kMaximaColumn, line, band) == 0) V(kMaximaColumn, line, band) = 1;

    // Ratios, brightness texts and order labels.
    for (int k = 0; k <= 4; ++k)
        for (int z = 0; z <= 3; ++z) {
            const int c = mainColumn(k, z);
            const int maximumBand = k == 4 ? kTotalsMaximaBand : kChannelMaximaBand;
            const double sr = V(c, kSignedRealLine, kRightBand), sc = V(c, kSignedModulusLine, kRightBand);
            V(c, kSignedRealLine, kLeftBand) = sr / V(kMaximaColumn, kSignedRealLine, maximumBand);
            T(c, kSignedRealLine, kLeftBand) =
                FormatNumber(V(c, kSignedRealLine, kLeftBand), kRelativePattern);
            T(c, kShareLine, kLeftBand) = FormatNumber(V(c, kShareLine, kLeftBand), kLeftSharePattern);
            T(c, kShareLine, kRightBand) = FormatNumber(V(c, kShareLine, kRightBand), kRightSharePattern);
            V(c, kDifferenceLine, kLeftBand) =
                signOf(sc - sr) * std::fabs(quotient(V(c, kDifferenceLine, kRightBand), sr));
            T(c, kDifferenceLine, kLeftBand) = FormatNumber(V(c, kDifferenceLine, kLeftBand), kRatioPattern);
            V(c, kSignedModulusLine, kLeftBand) = sc / V(kMaximaColumn, kSignedModulusLine, maximumBand);
            T(c, kSignedModulusLine, kLeftBand) =
                FormatNumber(V(c, kSignedModulusLine, kLeftBand), kRelativePattern);

            const double i = V(c, kBrightnessLine, kLeftBand), r = V(c, kBrightnessLine, kRightBand),
                         m = V(c - 1, kBrightnessLine, kMiddleBand);
            T(c, kBrightnessLine, kLeftBand) = FormatNumber(i / 1000000, kMillionsPattern);
            T(c, kBrightnessLine, kRightBand) = FormatNumber(r / 1000000, kMillionsPattern);
            T(c - 1, kBrightnessLine, kMiddleBand) = FormatNumber(m / 1000000, kMillionsPattern);
            const double distances = std::fabs(r - m) + std::fabs(i - m);
            V(c - 1, kBrightnessLine, kLeftBand) = quotient(std::fabs(i - m), distances);
            V(c - 1, kBrightnessLine, kRightBand) = quotient(std::fabs(r - m), distances);
            T(c - 1, kBrightnessLine, kLeftBand) =
                FormatNumber(V(c - 1, kBrightnessLine, kLeftBand), kImaginaryDistancePattern);
            T(c - 1, kBrightnessLine, kRightBand) =
                FormatNumber(V(c - 1, kBrightnessLine, kRightBand), kRealDistancePattern);
            T(c, kBrightnessLine, kMiddleBand) = orderLabel(i, r, m);
        }

    // Companion columns: the relative sums split by sign, and the larger share on the side of S_R.
    for (int k = 0; k <= 4; ++k)
        for (int z = 0; z <= 3; ++z) {
            const int d = mainColumn(k, z);
            const int c = d - 1;
            const auto splitBySign = [&](int line) {
                const double relative = V(d, line, kLeftBand);
                V(c, line, relative < 0 ? kLeftBand : kRightBand) = relative;
            };
            splitBySign(kSignedRealLine);
            double& leftShare = V(d, kShareLine, kLeftBand);
            double& rightShare = V(d, kShareLine, kRightBand);
            const double sr = V(d, kSignedRealLine, kRightBand);
            if ((sr < 0 && rightShare > leftShare) || (sr > 0 && rightShare < leftShare)) {
                std::swap(leftShare, rightShare);
                T(d, kShareLine, kLeftBand) = FormatNumber(leftShare, kLeftSharePattern);
                T(d, kShareLine, kRightBand) = FormatNumber(rightShare, kRightSharePattern);
            }
            V(c, kShareLine, kLeftBand) = -leftShare;
            V(c, kShareLine, kRightBand) = rightShare;
            splitBySign(kSignedModulusLine);
            V(c, kDifferenceLine, kLeftBand) =
                V(c, kSignedRealLine, kRightBand) + V(c, kSignedRealLine, kLeftBand);
            V(c, kDifferenceLine, kRightBand) =
                V(c, kSignedModulusLine, kRightBand) + V(c, kSignedModulusLine, kLeftBand);
        }
}

void SaveMaps(ProcessingState& state, const ProcessingHooks& hooks) {
    SaveMapsBeforeShimmer(state, hooks);
    SaveMapsFromShimmer(state, hooks, state.program.random);
}

void SaveMapsBeforeShimmer(ProcessingState& state, const ProcessingHooks& hooks) {
    for (int k = 1; k <= 6; ++k) {
        savePicture(state, state.picture[k], static_cast<char>('a' + k - 1));
        hooks.letEventsRun();
    }

    fillChartTables(state);
    drawChartBeforeShimmer(state);
}

void SaveMapsFromShimmer(ProcessingState& state, const ProcessingHooks& hooks, Random& random) {
    drawChartFromShimmer(state, hooks, random);
    savePicture(state, state.picture[7], 'g');

    state.chartValues.fill(0.0);
    for (int k = 1; k <= 6; ++k) hooks.show(k, false);
    hooks.show(7, true);
}

} // namespace quenmoor
