#include "quenmoor/analysis/sung_pitch.h"

#include "quenmoor/analysis/spectrum_bins.h"
#include "quenmoor/analysis/voicing_files.h"
#include "quenmoor/platform/files.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

namespace quenmoor {

namespace {

// Half a stored spectrum: 0 Hz up to 16 kHz.
constexpr std::size_t kNeededBins = 16384;
// Harmonics are looked for up to here: the voice band, and above the phone band's 3 kHz.
constexpr double kTopHz = 6000;
// Below this every recording has rumble and hum, and no harmonic of a voice counts.
constexpr double kBottomHz = 40;

// The coarse search: the spectrum's strongest bin in each tenth of a semitone, and harmonic sums
// over those cells.
constexpr int kCellsPerOctave = 120;
constexpr int kSummedHarmonics = 12;
constexpr double kHarmonicWeight = 0.84;
constexpr int kCoarseCandidates = 3;

// A harmonic is looked for within ±3.5 % of its place, so that a vibrato of ±50 cents stays inside,
// but never further than a quarter of the spacing of the harmonics, nor closer than 1.5 bins.
constexpr double kSpread = 0.035;
constexpr double kMostSpread = 0.25;
constexpr double kLeastSpreadBins = 1.5;
// A harmonic is there when its strongest bin stands 12 dB above the floor around it (the lower
// quartile of the bins within half a spacing) and within 60 dB of the spectrum's strongest bin.
constexpr double kProminence = 4;
constexpr double kFaintest = 1e-3;
constexpr std::size_t kFloorSamples = 16;
// Candidates are judged after a few passes of the fit; the chosen one is fitted until it settles.
constexpr int kJudgingPasses = 2;
constexpr int kRefinements = 12;
// The fit has settled when a pass moves it less than a hundredth of a cent.
constexpr double kSettled = 6e-6;

// A harmonic's centre of energy lies within 20 cents of its place, and within a twentieth of the
// spacing of the harmonics (but a bin is always near enough): a partial further off belongs to no
// series of this fundamental.
constexpr double kAgreement = 0.012;
constexpr double kMostAgreement = 0.05;
// A candidate below the true pitch finds little between the true harmonics. Over its lowest
// harmonics, where even a vibrato leaves gaps between them, the harmonics off the multiples of
// each small prime must be on average at least this strong against those on them, or it is a
// subharmonic.
constexpr std::array<int, 4> kPrimes{2, 3, 5, 7};
constexpr int kJudgedMultiples = 6;
constexpr double kLeastOffMultiples = 0.2;
// The chosen candidate must find nearly as much as the best of all candidates, or the spectrum
// holds more than one series.
constexpr double kLeastOfBest = 0.7;
// A voice sounds its harmonics one after another; partials that fit a series only here and there,
// with more gaps than harmonics between the lowest and the highest, are no voice.
constexpr double kLeastFill = 0.5;

struct Magnitudes {
    std::vector<double> value; // bin k at index k, up to kTopHz and a spacing more
    double peak = 0;           // strongest bin from kBottomHz up
};

struct Harmonic {
    double amplitude = 0; // the strongest bin within the harmonic's reach
    double floor = 0;
    double hz = 0;          // centre of the energy above the floor
    double energy = 0;      // sum of squared magnitudes within reach
    bool prominent = false; // its strongest bin stands out of the floor
    bool present = false;   // and its centre agrees with its place
};

struct Candidate {
    double hz = 0;
    double strength = 0; // sum over the harmonics there of sqrt(amplitude / peak)
    double energy = 0;   // of the spectrum within reach of the harmonics there
    double clarity = 0;
    double fill = 0; // share of the harmonics there from the lowest there to the highest
    bool subharmonic = true;
};

int binAt(double hz) {
    return static_cast<int>(std::floor(hz / kBinWidth));
}

double lowerQuartile(const Magnitudes& m, int lo, int hi, std::vector<double>& scratch) {
    scratch.clear();
    const int count = hi - lo + 1;
    const int stride = std::max(1, count / static_cast<int>(kFloorSamples));
    for (int k = lo; k <= hi; k += stride) scratch.push_back(m.value[static_cast<std::size_t>(k)]);
    if (scratch.empty()) return 0;
    const auto quartile = scratch.begin() + static_cast<std::ptrdiff_t>(scratch.size() / 4);
    std::nth_element(scratch.begin(), quartile, scratch.end());
    return *quartile;
}

Harmonic harmonicAt(const Magnitudes& m, double f0, int h, std::vector<double>& scratch) {
    const int last = static_cast<int>(m.value.size()) - 1;
    const double centre = h * f0;
    const double reach = std::max(kLeastSpreadBins * kBinWidth, std::min(kSpread * centre, kMostSpread * f0));
    const int lo = std::clamp(static_cast<int>(std::ceil((centre - reach) / kBinWidth)), 1, last);
    const int hi = std::clamp(static_cast<int>(std::floor((centre + reach) / kBinWidth)), lo, last);
    Harmonic harmonic;
    harmonic.floor = lowerQuartile(m, std::clamp(binAt(centre - f0 / 2), 1, last),
                                   std::clamp(binAt(centre + f0 / 2), 1, last), scratch);
    double weight = 0, moment = 0;
    for (int k = lo; k <= hi; ++k) {
        const double v = m.value[static_cast<std::size_t>(k)];
        harmonic.amplitude = std::max(harmonic.amplitude, v);
        harmonic.energy += v * v;
        const double power = std::max(0.0, v * v - harmonic.floor * harmonic.floor);
        weight += power;
        moment += power * k;
    }
    harmonic.hz = weight > 0 ? moment / weight * kBinWidth : centre;
    const double agreement = std::max(kBinWidth, std::min(kAgreement * centre, kMostAgreement * f0));
    const bool agrees = std::fabs(harmonic.hz - centre) <= agreement;
    harmonic.prominent = harmonic.amplitude >= kProminence * harmonic.floor &&
                         harmonic.amplitude >= kFaintest * m.peak && weight > 0;
    harmonic.present = harmonic.prominent && agrees;
    return harmonic;
}

std::vector<Harmonic> harmonicsOf(const Magnitudes& m, double f0, std::vector<double>& scratch) {
    std::vector<Harmonic> harmonics;
    for (int h = 1; h * f0 <= kTopHz; ++h) harmonics.push_back(harmonicAt(m, f0, h, scratch));
    return harmonics;
}

// The fundamental that fits the harmonics found near the multiples of f0: a least-squares fit of
// h × f0 to their centres, each weighted by its amplitude above the floor. A first fit from a coarse
// start takes every harmonic standing out, whether or not its centre agrees yet; later ones only
// those that agree, so that a partial pulled off its place (at the edge of a band) pulls no further.
double fittedFundamental(const std::vector<Harmonic>& harmonics, double f0, bool agreeing) {
    double weighted = 0, weights = 0;
    for (std::size_t i = 0; i < harmonics.size(); ++i) {
        const Harmonic& harmonic = harmonics[i];
        if (!(agreeing ? harmonic.present : harmonic.prominent)) continue;
        const double w = harmonic.amplitude - harmonic.floor;
        weighted += w * harmonic.hz;
        weights += w * static_cast<double>(i + 1);
    }
    return weights > 0 ? weighted / weights : f0;
}

Candidate judged(const Magnitudes& m, double f0, const std::vector<double>& energyFrom, int passes,
                 std::vector<double>& scratch) {
    Candidate candidate;
    std::vector<Harmonic> harmonics;
    for (int pass = 0; pass < passes; ++pass) {
        harmonics = harmonicsOf(m, f0, scratch);
        const bool agreeing = pass > 0 && std::any_of(harmonics.begin(), harmonics.end(),
                                                      [](const Harmonic& h) { return h.present; });
        const double fitted = fittedFundamental(harmonics, f0, agreeing);
        // A fit that runs off to another series is no refinement of this one.
        if (!(std::fabs(fitted / f0 - 1) < kSpread)) break;
        const bool settled = std::fabs(fitted / f0 - 1) < kSettled;
        f0 = fitted;
        if (settled) break;
    }
    harmonics = harmonicsOf(m, f0, scratch);
    candidate.hz = f0;
    double harmonicEnergy = 0;
    std::vector<double> share(harmonics.size());
    std::size_t lowest = 0, highest = 0, count = 0;
    for (std::size_t i = 0; i < harmonics.size(); ++i) {
        if (!harmonics[i].present) continue;
        if (count++ == 0) lowest = i + 1;
        share[i] = std::sqrt(harmonics[i].amplitude / m.peak);
        candidate.strength += share[i];
        harmonicEnergy += harmonics[i].energy;
        highest = i + 1;
    }
    if (candidate.strength <= 0) return candidate;
    candidate.energy = harmonicEnergy;
    candidate.fill = static_cast<double>(count) / static_cast<double>(highest - lowest + 1);
    candidate.subharmonic = false;
    for (const int prime : kPrimes) {
        const auto p = static_cast<std::size_t>(prime);
        double on = 0, off = 0;
        std::size_t onCount = 0, offCount = 0;
        for (std::size_t h = 1; h <= std::min(highest, kJudgedMultiples * p); ++h) {
            if (h % p == 0) {
                on += share[h - 1];
                ++onCount;
            } else {
                off += share[h - 1];
                ++offCount;
            }
        }
        if (onCount > 0 && offCount > 0 && off / offCount < kLeastOffMultiples * on / onCount)
            candidate.subharmonic = true;
    }
    // What lies below half the fundamental is no part of its series.
    const auto from = static_cast<std::size_t>(std::max(binAt(kBottomHz), binAt(f0 / 2)));
    const double bandEnergy = energyFrom[from];
    candidate.clarity = bandEnergy > 0 ? std::clamp(harmonicEnergy / bandEnergy, 0.0, 1.0) : 0;
    return candidate;
}

// Harmonic sums over the spectrum's strongest bin in each tenth of a semitone: the few best
// fundamentals, a coarse start for the fit.
std::vector<double> coarseCandidates(const Magnitudes& m) {
    const int cells = static_cast<int>(std::floor(kCellsPerOctave * std::log2(kTopHz / kBottomHz))) + 1;
    const double halfCell = std::exp2(0.5 / kCellsPerOctave);
    const int last = static_cast<int>(m.value.size()) - 1;
    std::vector<double> cell(static_cast<std::size_t>(cells));
    for (int g = 0; g < cells; ++g) {
        const double hz = kBottomHz * std::exp2(static_cast<double>(g) / kCellsPerOctave);
        const int lo = std::clamp(static_cast<int>(std::ceil(hz / halfCell / kBinWidth)), 0, last);
        const int hi = std::clamp(static_cast<int>(std::floor(hz * halfCell / kBinWidth)), 0, last);
        double v = 0;
        for (int k = lo; k <= hi; ++k) v = std::max(v, m.value[static_cast<std::size_t>(k)]);
        if (lo > hi) { // a cell narrower than a bin: between its two bins
            const double at = hz / kBinWidth;
            const int below = std::clamp(static_cast<int>(at), 0, last - 1);
            const double t = at - below;
            v = (1 - t) * m.value[static_cast<std::size_t>(below)] +
                t * m.value[static_cast<std::size_t>(below + 1)];
        }
        cell[static_cast<std::size_t>(g)] = std::sqrt(v / m.peak);
    }
    std::array<int, kSummedHarmonics> offset{};
    for (int h = 1; h <= kSummedHarmonics; ++h)
        offset[static_cast<std::size_t>(h - 1)] =
            static_cast<int>(std::lround(kCellsPerOctave * std::log2(h)));
    const int first = static_cast<int>(std::ceil(kCellsPerOctave * std::log2(kLowestSungPitch / kBottomHz)));
    const int lastCandidate = static_cast<int>(kCellsPerOctave * std::log2(kHighestSungPitch / kBottomHz));
    std::vector<double> score(static_cast<std::size_t>(lastCandidate + 1));
    for (int c = first; c <= lastCandidate; ++c) {
        double sum = 0, weight = 1;
        for (int h = 0; h < kSummedHarmonics; ++h, weight *= kHarmonicWeight) {
            const int g = c + offset[static_cast<std::size_t>(h)];
            if (g + 1 >= cells) break;
            const double near =
                std::max({cell[static_cast<std::size_t>(g - 1)], cell[static_cast<std::size_t>(g)],
                          cell[static_cast<std::size_t>(g + 1)]});
            sum += weight * near;
        }
        score[static_cast<std::size_t>(c)] = sum;
    }
    std::vector<std::pair<double, int>> peaks;
    for (int c = first; c <= lastCandidate; ++c) {
        const double s = score[static_cast<std::size_t>(c)];
        const bool rises = c == first || s > score[static_cast<std::size_t>(c - 1)];
        const bool falls = c == lastCandidate || s >= score[static_cast<std::size_t>(c + 1)];
        if (s > 0 && rises && falls) peaks.emplace_back(s, c);
    }
    std::sort(peaks.begin(), peaks.end(), std::greater<>());
    std::vector<double> found;
    for (std::size_t i = 0; i < peaks.size() && i < kCoarseCandidates; ++i)
        found.push_back(kBottomHz * std::exp2(static_cast<double>(peaks[i].second) / kCellsPerOctave));
    return found;
}

} // namespace

std::optional<SungPitch> estimateSungPitch(std::span<const Complex> bins, double referencePitch) {
    if (bins.size() < kNeededBins) return std::nullopt;
    Magnitudes m;
    // Room for the floor of the highest harmonic, half a spacing beyond kTopHz.
    const int top = binAt(kTopHz + kHighestSungPitch / 2) + 1;
    m.value.resize(static_cast<std::size_t>(top) + 1);
    for (int k = 0; k <= top; ++k) {
        const Complex& bin = bins[static_cast<std::size_t>(k)];
        const double v = std::hypot(bin.re, bin.im);
        if (!std::isfinite(v)) return std::nullopt;
        m.value[static_cast<std::size_t>(k)] = v;
        if (k * kBinWidth >= kBottomHz) m.peak = std::max(m.peak, v);
    }
    if (!(m.peak > 0)) return std::nullopt;

    // The energy of the voice band from each bin up, for the clarity of a fundamental.
    std::vector<double> energyFrom(m.value.size() + 1);
    for (int k = binAt(kTopHz); k >= 0; --k)
        energyFrom[static_cast<std::size_t>(k)] =
            energyFrom[static_cast<std::size_t>(k + 1)] +
            m.value[static_cast<std::size_t>(k)] * m.value[static_cast<std::size_t>(k)];

    std::vector<double> tried;
    std::vector<Candidate> candidates;
    std::vector<double> scratch;
    for (const double coarse : coarseCandidates(m)) {
        // The coarse sums may land on a multiple or a fraction of the pitch: try its relatives.
        for (int up = 1; up <= 3; ++up)
            for (int down = 1; down <= 6; ++down) {
                const double hz = coarse * up / down;
                if (hz < kLowestSungPitch || hz > kHighestSungPitch) continue;
                const bool near = std::any_of(tried.begin(), tried.end(),
                                              [&](double t) { return std::fabs(std::log2(hz / t)) < 0.02; });
                if (near) continue;
                tried.push_back(hz);
                candidates.push_back(judged(m, hz, energyFrom, kJudgingPasses, scratch));
            }
    }
    // The candidate whose harmonics hold the most energy, unless it is the subharmonic of another.
    double best = 0;
    for (const Candidate& c : candidates) best = std::max(best, c.energy);
    const Candidate* chosen = nullptr;
    for (const Candidate& c : candidates)
        if (!c.subharmonic && c.hz >= kLowestSungPitch && c.hz <= kHighestSungPitch &&
            (!chosen || c.energy > chosen->energy))
            chosen = &c;
    const auto acceptable = [&](const Candidate& c) {
        return !c.subharmonic && c.energy >= kLeastOfBest * best && c.clarity >= kLeastClarity &&
               c.fill >= kLeastFill;
    };
    if (!chosen || !acceptable(*chosen)) return std::nullopt;
    // Where a vibrato smears the upper harmonics, the octave above may gather more energy; but a
    // fundamental a half or a third of the chosen one that is no subharmonic has partials of its
    // own between the chosen one's harmonics, so the chosen one is its overtone.
    for (bool lowered = true; lowered;) {
        lowered = false;
        for (const Candidate& c : candidates)
            for (const double ratio : {2.0, 3.0})
                if (acceptable(c) && std::fabs(std::log2(chosen->hz / c.hz / ratio)) < kSpread) {
                    chosen = &c;
                    lowered = true;
                }
    }
    const Candidate fitted = judged(m, chosen->hz, energyFrom, kRefinements, scratch);
    const std::optional<NoteReading> note = nearestNote(fitted.hz, referencePitch);
    if (!note) return std::nullopt;
    return SungPitch{fitted.hz, *note, std::nearbyint(fitted.clarity * 100) / 100};
}

std::optional<SungPitch> sungPitchOfSpectrumFile(const std::filesystem::path& file, double referencePitch) {
    constexpr std::size_t kRecordBytes = 16;
    std::vector<std::uint8_t> bytes;
    try {
        if (!std::filesystem::is_regular_file(file)) return std::nullopt;
        bytes = readBytesAt(file, 0, kNeededBins * kRecordBytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const auto part = [](const std::uint8_t* p) {
        return std::bit_cast<double>(readLE32(p) | (static_cast<std::uint64_t>(readLE32(p + 4)) << 32));
    };
    std::vector<Complex> bins(bytes.size() / kRecordBytes);
    for (std::size_t k = 0; k < bins.size(); ++k)
        bins[k] = {part(&bytes[k * kRecordBytes]), part(&bytes[k * kRecordBytes + 8])};
    return estimateSungPitch(bins, referencePitch);
}

std::optional<SungPitch> sungPitchOfVoicing(const RootFolder& root, const std::string& voicing,
                                            double referencePitch) {
    return sungPitchOfSpectrumFile(VoicingFiles::of(root, voicing).spectrum(), referencePitch);
}

std::optional<SungPitch> atReferencePitch(const std::optional<SungPitch>& pitch, double referencePitch) {
    if (!pitch) return std::nullopt;
    const std::optional<NoteReading> note = nearestNote(pitch->hz, referencePitch);
    if (!note) return std::nullopt;
    return SungPitch{pitch->hz, *note, pitch->clarity};
}

std::string sungPitchReadout(const std::optional<SungPitch>& pitch) {
    return "Sung pitch: " + sungPitchText(pitch);
}

int sungPitchBin(const SungPitch& pitch) {
    return static_cast<int>(std::lround(pitch.hz / kBinWidth));
}

std::string sungPitchText(const std::optional<SungPitch>& pitch) {
    if (!pitch) return "no clear pitch";
    return noteText(pitch->note) + " \u00B7 " + centsText(pitch->hz) + " Hz";
}

} // namespace quenmoor
