#include "quenmoor/live/periodicity.h"

#include "quenmoor/analysis/fft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenmoor {

namespace {

int powerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

} // namespace

double PeriodicityFinder::stretchClarity(int from, int to, double lag) const {
    // Measured about the stretch's own mean: a half that is still silent sits at minus the window's
    // mean, and a constant would repeat at every lag.
    const double mean = (sums_[to] - sums_[from]) / (to - from);
    double best = 0;
    // The two whole lags either side of it.
    const int below = std::max(1, static_cast<int>(std::floor(lag)));
    for (int shift = below; shift <= below + 1 && from + shift < to; ++shift) {
        const int n = to - shift - from;
        double product = 0;
        for (int j = from; j + shift < to; ++j) product += centred_[j] * centred_[j + shift];
        // The sums over both overlapping parts, from the running sums.
        const double early = sums_[to - shift] - sums_[from], late = sums_[to] - sums_[from + shift];
        const double energy = squares_[to - shift] - squares_[from] + squares_[to] - squares_[from + shift] -
                              2 * mean * (early + late) + 2 * n * mean * mean;
        product += -mean * (early + late) + n * mean * mean;
        if (energy > 0) best = std::max(best, 2 * product / energy);
    }
    return best;
}

bool PeriodicityFinder::holdsTwoPitches(double period) const {
    const int half = window_ / 2;
    for (int from : {0, half}) {
        const double whole = stretchClarity(from, from + half, period);
        for (int part = 2; part <= 4 && period / part >= shortestLag_; ++part) {
            const double fraction = stretchClarity(from, from + half, period / part);
            // A silent half (the sound has just begun) repeats at no period at all.
            if (fraction >= kVoicedClarity && fraction >= kMaximumShare * whole) return true;
        }
    }
    return false;
}

PeriodicityFinder::PeriodicityFinder(int sampleRate, int window)
    : sampleRate_(sampleRate), window_(window),
      shortestLag_(std::max(2, static_cast<int>(std::floor(sampleRate / kHighestHz)))),
      longestLag_(std::min(window - 2, static_cast<int>(std::ceil(sampleRate / kLowestHz)))),
      points_(powerOfTwoAtLeast(2 * window)), halves_(static_cast<std::size_t>(points_) / 2 + 1),
      turns_(static_cast<std::size_t>(points_) / 2 + 1), power_(static_cast<std::size_t>(points_) / 2 + 1),
      correlation_(static_cast<std::size_t>(longestLag_) + 3), centred_(static_cast<std::size_t>(window)),
      squares_(static_cast<std::size_t>(window) + 1), sums_(static_cast<std::size_t>(window) + 1),
      nsdf_(static_cast<std::size_t>(longestLag_) + 2) {
    for (std::size_t k = 0; k < turns_.size(); ++k) {
        const double angle = 2 * std::numbers::pi * static_cast<double>(k) / points_;
        turns_[k] = {std::cos(angle), std::sin(angle)};
    }
}

Periodicity PeriodicityFinder::find(std::span<const double> samples) {
    if (static_cast<int>(samples.size()) != window_ || longestLag_ <= shortestLag_) return {};
    // A microphone's offset would read as correlation at every lag.
    double mean = 0;
    for (double s : samples) mean += s;
    mean /= window_;
    for (int j = 0; j < window_; ++j) {
        centred_[j] = samples[j] - mean;
        squares_[j + 1] = squares_[j] + centred_[j] * centred_[j];
        sums_[j + 1] = sums_[j] + centred_[j];
    }

    // The correlation at every lag at once: the inverse transform of the power spectrum. The window
    // is real, so both transforms run at half the length: its even and odd samples as one complex
    // sequence on the way in, the even and odd lags as one on the way out.
    const int half = points_ / 2;
    // The window fills at most half the transform: the rest is zeros.
    const int pairs = (window_ + 1) / 2;
    for (int n = 0; n < window_ / 2; ++n) halves_[n + 1] = {centred_[2 * n], centred_[2 * n + 1]};
    if (window_ % 2 == 1) halves_[pairs] = {centred_[window_ - 1], 0};
    std::fill(halves_.begin() + pairs + 1, halves_.end(), Complex{});
    ForwardFFT(halves_, half);
    for (int k = 0; k <= half; ++k) {
        // Bin half of the half-length transform is its bin 0 again.
        const Complex z = halves_[k == half ? 1 : k + 1], w = halves_[k == 0 ? 1 : half - k + 1];
        const Complex evens{(z.re + w.re) / 2, (z.im - w.im) / 2};
        const Complex odds{(z.im + w.im) / 2, -(z.re - w.re) / 2};
        const Complex turned{turns_[k].re * odds.re - turns_[k].im * odds.im,
                             turns_[k].re * odds.im + turns_[k].im * odds.re};
        const double re = evens.re + turned.re, im = evens.im + turned.im;
        power_[k] = re * re + im * im;
    }
    for (int k = 0; k < half; ++k) {
        const double sum = power_[k] + power_[half - k], difference = power_[k] - power_[half - k];
        halves_[k + 1] = {sum + difference * turns_[k].im, difference * turns_[k].re};
    }
    InverseFFT(halves_, half);
    for (int lag = 0; lag <= longestLag_ + 1; lag += 2) {
        correlation_[lag] = halves_[lag / 2 + 1].re / 2;
        correlation_[lag + 1] = halves_[lag / 2 + 1].im / 2;
    }

    // The energy of the two parts that overlap at each lag, shrinking by one sample at each end.
    double energy = 2 * correlation_[0];
    if (!(energy > 0)) return {};
    const int last = longestLag_ + 1;
    for (int lag = 0; lag <= last; ++lag) {
        if (lag > 0) {
            const double head = centred_[lag - 1], tail = centred_[window_ - lag];
            energy -= head * head + tail * tail;
        }
        nsdf_[lag] = energy > 0 ? 2 * correlation_[lag] / energy : 0;
    }

    // The key maxima: the highest point of each positive stretch after the lobe around lag 0.
    std::vector<Maximum>& maxima = maxima_;
    maxima.clear();
    int lag = 1;
    while (lag <= last && nsdf_[lag] > 0) ++lag;
    Maximum current{0, 0};
    bool inside = false;
    for (; lag <= last; ++lag) {
        if (nsdf_[lag] > 0 && nsdf_[lag - 1] <= 0) {
            inside = true;
            current = {lag, nsdf_[lag]};
        }
        if (inside && nsdf_[lag] > current.value) current = {lag, nsdf_[lag]};
        if (inside && nsdf_[lag] <= 0) {
            inside = false;
            maxima.push_back(current);
        }
    }
    // A stretch still rising at the longest lag has no maximum within reach yet.
    if (inside && current.lag < last) maxima.push_back(current);
    std::erase_if(maxima, [&](const Maximum& m) { return m.lag < shortestLag_ || m.lag > longestLag_; });
    if (maxima.empty()) return {};

    double highest = 0;
    for (const Maximum& m : maxima) highest = std::max(highest, m.value);
    const Maximum chosen = *std::find_if(
        maxima.begin(), maxima.end(), [&](const Maximum& m) { return m.value >= kMaximumShare * highest; });

    const double before = nsdf_[chosen.lag - 1], at = chosen.value, after = nsdf_[chosen.lag + 1];
    const double curve = before - 2 * at + after;
    const double shift = curve < 0 ? std::clamp(0.5 * (before - after) / curve, -0.5, 0.5) : 0;
    const double period = chosen.lag + shift;
    const double clarity = std::clamp(at - 0.25 * (before - after) * shift, 0.0, 1.0);
    if (clarity < kVoicedClarity || holdsTwoPitches(period)) return {0, clarity};
    return {sampleRate_ / period, clarity};
}

} // namespace quenmoor
