#pragma once

#include "quenmoor/analysis/complex.h"

#include <span>
#include <vector>

namespace quenmoor {

// The pitch of a stretch of sound from its time signal, or none.
struct Periodicity {
    double hz = 0;      // 0: no pitch
    double clarity = 0; // 0..1, how nearly the stretch repeats itself at that period
};

// Finds the period of a window of samples from its normalised square difference: for each lag the
// correlation of the window with itself shifted by that lag, divided by the energy of the two
// overlapping parts, so that 1 means the sound repeats exactly. The lag is the first of the
// function's maxima that comes within 10 % of the highest, which keeps a strong second or third
// harmonic from halving the pitch, and it is refined below one sample by a parabola through the
// maximum and its neighbours.
class PeriodicityFinder {
  public:
    // Voices lie between 50 Hz and 1600 Hz (a whistle-like soprano); a window holds a little more
    // than three periods of the lowest.
    static constexpr double kLowestHz = 50;
    static constexpr double kHighestHz = 1600;
    // Below this clarity a stretch is breath, noise or several sounds at once: no pitch.
    static constexpr double kVoicedClarity = 0.7;
    // A maximum this close to the highest one is taken, the earliest first.
    static constexpr double kMaximumShare = 0.9;

    PeriodicityFinder(int sampleRate, int window);

    int window() const { return window_; }
    int longestLag() const { return longestLag_; }

    // The pitch of window() samples; a stretch without a period gives hz 0 and its best clarity.
    Periodicity find(std::span<const double> samples);

  private:
    // A window that holds the end of one note and the start of the next repeats only at a period
    // common to both, an octave or more below either; each half of it repeats at a fraction of that
    // period, which no half of a window of one pitch does. Such a window has no pitch.
    bool holdsTwoPitches(double period) const;
    // How nearly the centred samples [from, to) repeat at the better of the two whole lags either side
    // of lag.
    double stretchClarity(int from, int to, double lag) const;

    int sampleRate_;
    int window_;
    int shortestLag_;
    int longestLag_;
    int points_; // transform size, at least twice the window so the correlation does not wrap
    std::vector<Complex> halves_;     // a transform of half the size, used from position 1
    std::vector<Complex> turns_;      // e^(2πik/points_), k = 0..points_/2
    std::vector<double> power_;       // the power spectrum, bins 0..points_/2
    std::vector<double> correlation_; // lags 0..longestLag_ + 1
    std::vector<double> centred_;
    std::vector<double> squares_; // squares_[j]: the sum of the squares of centred_[0, j)
    std::vector<double> sums_;    // sums_[j]: the sum of centred_[0, j)
    std::vector<double> nsdf_;
    struct Maximum {
        int lag;
        double value;
    };
    std::vector<Maximum> maxima_; // the key maxima of the last window
};

} // namespace quenmoor
