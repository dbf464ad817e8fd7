#include "quenmoor/viewer/data_page/spectrum_strip.h"

#include "quenmoor/analysis/complex.h"
#include "quenmoor/analysis/note_names.h"
#include "quenmoor/analysis/number_format.h"

#include <algorithm>
#include <cmath>

namespace quenmoor {

namespace {

struct ZoomStep {
    const char* caption;
    float stripStep;
    float zoomFactor;
    ScrollBarSettings scroll; // what the scroll bar gets when this step is chosen
};

// The zoom cycle in order; the last step leads back to the first. At every step the maximum plus
// the 800 columns' bins is 16000, so the strip never reaches past bin 16000.
constexpr ZoomStep kZoomSteps[] = {
    {"zoom", 20, 1, {0, 16000, 16000, 20, false}}, {"5x", 4, 1, {0, 12800, 320, 4, true}},
    {"10x", 2, 1, {0, 14400, 160, 2, true}},       {"20x", 1, 1, {0, 15200, 80, 1, true}},
    {"40x", 0.5F, 2, {0, 15600, 40, 1, true}},     {"80x", 0.25F, 4, {0, 15800, 20, 1, true}},
};
constexpr int kZoomStepCount = sizeof kZoomSteps / sizeof kZoomSteps[0];

const ZoomStep* findStep(const std::string& caption) {
    for (const ZoomStep& step : kZoomSteps)
        if (caption == step.caption) return &step;
    return nullptr;
}

// Per cent of the peak, truncated to 7 decimals.
double truncatedPercent(double fraction) {
    return std::floor(fraction * 100 * 1e7) / 1e7;
}

// A line end in pixels; far-off ends (the 0 Hz bin may dwarf the peak) are held where the int
// conversion is safe, the surface clips them anyway.
int pixelY(double y) {
    return static_cast<int>(std::nearbyint(std::clamp(y, -100000.0, 100000.0)));
}

std::string signText(double v) {
    return v > 0 ? "+" : v < 0 ? "-" : "";
}

const char* const kDegree = "\xC2\xB0";    // UTF-8, for tool tips
const char* const kMinus = "\xE2\x88\x92"; // a true minus sign, as the note's cents have it

int binsPerColumn(const StripState& strip) {
    return static_cast<int>(std::nearbyint(strip.zoomFactor * strip.stripStep));
}

// The position of the k-th bin (k from 1) that column j examines at the strip's step and offset.
int binOfColumn(const StripState& strip, int j, int k) {
    const int t = static_cast<int>(static_cast<double>(strip.stripStep) * (j - 1) + k);
    return static_cast<int>(strip.stripOffset) + t;
}

} // namespace

float stripStepOf(const std::string& caption) {
    const ZoomStep* step = findStep(caption);
    return step ? step->stripStep : 0;
}

float zoomFactorOf(const std::string& caption) {
    const ZoomStep* step = findStep(caption);
    return step ? step->zoomFactor : 1;
}

StripDrawing DrawStrip(StripState& strip, const DerivedSpectra& spectra) {
    StripDrawing drawing;
    strip.stripOffset = static_cast<float>(strip.scroll.value);
    if (const float step = stripStepOf(strip.zoomCaption); step > 0) strip.stripStep = step;

    for (int i = 1; i <= kFrequencyLabels; ++i)
        drawing.frequencyLabels[i - 1] =
            NumberText(std::floor((100.0 * strip.stripStep * i + strip.stripOffset) * kBinWidth));

    const int bins = binsPerColumn(strip);
    for (int j = 1; j <= kStripColumns; ++j) {
        double h = 0, re = 0, im = 0, d = 0;
        Colour colour = 0;
        for (int k = 1; k <= bins; ++k) {
            const int p = binOfColumn(strip, j, k);
            if (p < 1 || p > kPageBins) break;
            // Strictly greater: the lowest of equal bins wins.
            if (!(spectra.fraction[p] > h)) continue;
            h = spectra.fraction[p];
            re = spectra.realFraction(p);
            im = spectra.imagFraction(p);
            d = spectra.phase[p] / 360;
            colour = spectra.colour[p];
            strip.table.columns[j] = {(p - 1) * kBinWidth,
                                      truncatedPercent(h),
                                      spectra.phase[p],
                                      signOf(spectra.spectrum[p].re),
                                      truncatedPercent(std::fabs(re)),
                                      signOf(spectra.spectrum[p].im),
                                      truncatedPercent(std::fabs(im))};
        }
        drawing.columns[j - 1] = {colour, pixelY(253 - 253 * h), pixelY(63 - 63 * re), pixelY(63 - 63 * im),
                                  pixelY(117 - 117 * d)};
    }
    return drawing;
}

void paintStrip(const StripDrawing& drawing, StripSurfaces& surfaces) {
    surfaces.magnitude.clear();
    surfaces.real.clear();
    surfaces.imag.clear();
    surfaces.phase.clear();
    for (int x = 0; x < kStripColumns; ++x) {
        const StripColumn& c = drawing.columns[x];
        // A column that found no bin is a black mark on black: nothing to paint.
        if (c.colour == 0) continue;
        surfaces.magnitude.line(x, 253, x, c.magnitudeTop, c.colour);
        surfaces.imag.line(x, kCentreLineY, x, c.imagEnd, c.colour);
        surfaces.real.line(x, kCentreLineY, x, c.realEnd, c.colour);
        surfaces.phase.setPixel(x, c.phaseY, c.colour);
    }
    for (Bitmap* surface : {&surfaces.real, &surfaces.imag})
        surface->line(0, kCentreLineY, surface->width() - 1, kCentreLineY, kCentreLineColour);
}

void nextZoomStep(StripState& strip) {
    strip.zoomFactor = 1;
    const ZoomStep* now = findStep(strip.zoomCaption);
    const int index = now ? static_cast<int>(now - kZoomSteps) : kZoomStepCount - 1;
    const ZoomStep& next = kZoomSteps[(index + 1) % kZoomStepCount];
    strip.zoomCaption = next.caption;
    strip.scroll = next.scroll;
    strip.zoomFactor = next.zoomFactor;
}

int readoutColumn(double pointerX) {
    const double j = std::nearbyint(pointerX + 2);
    return static_cast<int>(std::clamp(j, 0.0, static_cast<double>(kStripColumns)));
}

std::string readoutText(const StripTable& table, StripSurface surface, int column) {
    const auto T = [&](int row) { return table(column, row); };
    const auto N = [](double v) { return NumberText(v); };
    const std::string hz = N(T(0)) + "Hz,";
    const std::string realPart = signText(T(3)) + N(T(4));
    const std::string imagPart = signText(T(5)) + N(T(6));
    switch (surface) {
    case StripSurface::Magnitude:
        return "cplx: " + hz + N(T(1)) + "% (" + N(T(2)) + kDegree + "," + realPart + "%r," + imagPart +
               "%i)";
    case StripSurface::Real:
        return "real: " + hz + realPart + "%";
    case StripSurface::Imaginary:
        return "imag: " + hz + imagPart + "%";
    case StripSurface::Phase:
        return "phase: " + N(T(2)) + kDegree + " (" + hz + N(T(1)) + "%," + realPart + "%r," + imagPart +
               "%i)";
    }
    return {};
}

std::string PointerMoved(StripState& strip, StripSurface surface, double pointerX) {
    const int column = readoutColumn(pointerX);
    if (surface != StripSurface::Phase)
        strip.rootBin = static_cast<std::int16_t>(std::nearbyint(strip.table(column, 0) / kBinWidth));
    return readoutText(strip.table, surface, column);
}

int snappedRootBin(const StripState& strip, const DerivedSpectra& spectra, double pointerX) {
    const int under = static_cast<int>(std::floor(pointerX)) + 1;
    const int first = std::max(1, under - kSnapColumns);
    const int last = std::min(kVisibleStripColumns, under + kSnapColumns);
    const int bins = binsPerColumn(strip);
    double strongest = 0;
    int found = 0;
    for (int j = first; j <= last; ++j)
        for (int k = 1; k <= bins; ++k) {
            const int p = binOfColumn(strip, j, k);
            // The 0 Hz bin is no root; strictly greater, so that the lowest of equal bins wins.
            if (p < 2 || p > kPageBins || !(spectra.fraction[p] > strongest)) continue;
            strongest = spectra.fraction[p];
            found = p;
        }
    return found > 0 ? found - 1 : 0;
}

std::string pointerNoteReadout(const StripTable& table, StripSurface surface, double pointerX,
                               double referencePitch) {
    const int column = readoutColumn(pointerX);
    const std::string note = noteReadout(table(column, 0), referencePitch);
    if (note.empty()) return {};
    // The strip's own per cent: the real or imaginary part on those strips, else the magnitude.
    double percent = table(column, 1);
    if (surface == StripSurface::Real) percent = table(column, 3) * table(column, 4);
    if (surface == StripSurface::Imaginary) percent = table(column, 5) * table(column, 6);
    std::string percentText = FormatNumber(std::fabs(percent), "0.0");
    if (surface == StripSurface::Real || surface == StripSurface::Imaginary)
        percentText = (percent < 0 && percentText != "0.0" ? kMinus : "+") + percentText;
    return note + " \xC2\xB7 " + FormatNumber(table(column, 0), "0.0") + " Hz \xC2\xB7 " + percentText + "%";
}

} // namespace quenmoor
