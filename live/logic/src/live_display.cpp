/*
 * Maps the live analysis onto the view: a logarithmic frequency axis with its labels, a spectrum
 * resampled onto equal axis steps, the harmonics of a frame's pitch, spectrogram colours, the
 * tuner needle, and the texts for pitch and level. AxisSampler works out once, at construction,
 * which bins each step reads, so sample only looks them up for each frame.
 */
#include "quenmoor/live/live_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quenmoor {

namespace {

constexpr double kShadeBottomDb = -90;
constexpr double kShadeTopDb = -10;

// Swaps a leading ASCII hyphen for the minus sign U+2212; any other text is returned unchanged.
std::string withTrueMinus(const std::string& text) {
    return !text.empty() && text.front() == '-' ? "\u2212" + text.substr(1) : text;
}

} // namespace

// With 50 to 8000 Hz, 400 Hz lies at log 8 / log 160 ≈ 0.41.
double FrequencyAxis::fraction(double hz) const {
    return std::log(hz / lowHz) / std::log(highHz / lowHz);
}

double FrequencyAxis::hzAt(double fraction) const {
    return lowHz * std::pow(highHz / lowHz, fraction);
}

FrequencyAxis liveAxis(int sampleRate) {
    return {50, std::min(8000.0, sampleRate / 2.0)};
}

std::vector<double> axisLabelHz(const FrequencyAxis& axis) {
    std::vector<double> labels;
    for (double hz : {50, 100, 200, 500, 1000, 2000, 3000, 5000, 8000})
        if (hz >= axis.lowHz && hz <= axis.highHz) labels.push_back(hz);
    return labels;
}

AxisSampler::AxisSampler(const LiveShape& shape, const FrequencyAxis& axis, int count)
    : first_(static_cast<std::size_t>(std::max(count, 0))), last_(first_.size()), weight_(first_.size()) {
    const int lastBin = shape.frameSize / 2;
    for (int i = 0; i < count; ++i) {
        const double from = axis.hzAt(static_cast<double>(i) / count) / shape.binHz();
        const double to = axis.hzAt(static_cast<double>(i + 1) / count) / shape.binHz();
        // These are the whole bins inside the step; b < a when the step lies between two bins. For
        // a step spanning bins 4.27 to 4.49, a = 5 and b = 4, so the step reads 38 % of the way
        // from bin 4 to bin 5, at its middle 4.38.
        const int a = std::clamp(static_cast<int>(std::ceil(from)), 0, lastBin);
        const int b = std::clamp(static_cast<int>(std::floor(to)), 0, lastBin);
        if (b >= a) {
            first_[i] = a, last_[i] = b, weight_[i] = -1;
        } else {
            const double middle = std::min(0.5 * (from + to), static_cast<double>(lastBin));
            // Held at lastBin − 1 or below so that the upper neighbour is still a bin.
            first_[i] = std::min(static_cast<int>(std::floor(middle)), lastBin - 1);
            last_[i] = first_[i] + 1;
            weight_[i] = static_cast<float>(middle - first_[i]);
        }
    }
}

// spectrumDb must hold bins 0 to frameSize/2; steps beyond out's size are left out.
void AxisSampler::sample(std::span<const float> spectrumDb, std::span<float> out) const {
    for (std::size_t i = 0; i < first_.size() && i < out.size(); ++i) {
        if (weight_[i] >= 0) {
            out[i] = spectrumDb[first_[i]] + weight_[i] * (spectrumDb[last_[i]] - spectrumDb[first_[i]]);
        } else {
            out[i] = *std::max_element(spectrumDb.begin() + first_[i], spectrumDb.begin() + last_[i] + 1);
        }
    }
}

HarmonicSeries harmonicSeries(const LiveFrame& frame, const LiveShape& shape, const FrequencyAxis& axis) {
    HarmonicSeries series;
    const double f0 = frame.pitch.hz;
    // Returns no marks without a pitch, or when the analysis keeps no spectrum.
    if (!(f0 > 0) || frame.spectrumDb.empty()) return series;
    const int lastBin = static_cast<int>(frame.spectrumDb.size()) - 1;
    double loudest = -1e9;
    for (int n = 1; n <= kMarkedHarmonics && n * f0 <= axis.highHz; ++n) {
        // Searches the bins within a quarter of the pitch of the n-th harmonic; near the top of
        // the spectrum the range can be empty, which leaves the floor.
        const int from = std::max(0, static_cast<int>(std::ceil((n - 0.25) * f0 / shape.binHz())));
        const int to = std::min(lastBin, static_cast<int>(std::floor((n + 0.25) * f0 / shape.binHz())));
        double db = LiveAnalysis::kFloorDb;
        for (int k = from; k <= to; ++k) db = std::max(db, static_cast<double>(frame.spectrumDb[k]));
        // Harmonics below lowHz are searched but neither marked nor counted for strongest; on a
        // tie the lower number is kept.
        if (n * f0 >= axis.lowHz) series.marks.push_back({n, n * f0, db});
        if (n * f0 >= axis.lowHz && db > loudest) loudest = db, series.strongest = n;
    }
    return series;
}

std::uint32_t spectrogramShade(double db) {
    // Black, blue, red, yellow, white at equal steps.
    static constexpr double stops[5][3] = {
        {0, 0, 0}, {20, 30, 160}, {200, 30, 60}, {255, 200, 0}, {255, 255, 255}};
    // t runs from 0 to 4 over the range, and i is held at 3 so that −10 dB and above land on
    // white. At −50 dB, t = 2 and u = 0, which gives the red stop 0xC81E3C; red goes to the top
    // byte.
    const double t = std::clamp((db - kShadeBottomDb) / (kShadeTopDb - kShadeBottomDb), 0.0, 1.0) * 4;
    const int i = std::min(3, static_cast<int>(t));
    const double u = t - i;
    std::uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c)
        rgb = rgb << 8 |
              static_cast<std::uint32_t>(std::lround(stops[i][c] + u * (stops[i + 1][c] - stops[i][c])));
    return rgb;
}

double needleTurn(double cents) {
    return std::clamp(cents / 50, -1.0, 1.0);
}

PitchReadout pitchReadout(const LiveFrame& frame) {
    if (!frame.note) return {"\u2013", "", "no pitch"};
    char hz[32];
    std::snprintf(hz, sizeof hz, "%.1f Hz", frame.pitch.hz);
    const std::string cents = centsText(frame.note->cents);
    // A cents text without a leading minus gets a plus, then its minus becomes U+2212 and the cent
    // sign follows.
    return {frame.note->name, withTrueMinus(cents.front() == '-' ? cents : "+" + cents) + " \u00A2", hz};
}

std::string levelText(double levelDb) {
    if (levelDb <= LiveAnalysis::kFloorDb) return "silence";
    char text[32];
    // Rounds to whole dB, so −23.4 reads "−23 dBFS".
    std::snprintf(text, sizeof text, "%.0f dBFS", levelDb);
    return withTrueMinus(text);
}

} // namespace quenmoor
