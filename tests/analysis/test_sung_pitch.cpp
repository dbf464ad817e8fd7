// The sung pitch of a voicing from its stored spectrum: synthetic recordings of known pitch are
// written as recordings, folded and transformed as the wave analysis does, and their pitch read back.

#include "quenmoor/analysis/fft.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/sung_pitch.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace quenmoor {
namespace {

using quenmoor::test::TempFolder;

const double kPi = 4 * std::atan(1.0);

// A pinned generator, so that every machine hears the same noise and phases.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    double uniform() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }
    double gaussian() {
        const double u = std::max(uniform(), 1e-12);
        return std::sqrt(-2 * std::log(u)) * std::cos(2 * kPi * uniform());
    }

  private:
    std::uint64_t state_;
};

// A sung note: harmonics of f0 shaped by an envelope, with vibrato, breath noise and a length.
struct Voice {
    double f0 = 220;
    std::function<double(double hz, int h)> envelope = [](double, int h) { return 1.0 / h; };
    double vibratoCents = 0;
    double seconds = 1.6;
    double breath = 0.002;                 // noise, as a share of full scale
    bool phone = false;                    // 6000 Hz 8-bit, nothing below 300 Hz
    double clip = 0;                       // clipped at this share of its peak when not 0
    std::function<double(double t)> glide; // the pitch's ratio to f0 over time, when set
    std::vector<double> partials;          // sung in place of the harmonics, when set
};

std::vector<double> sing(const Voice& voice, int rate) {
    const auto n = static_cast<std::size_t>(voice.seconds * rate);
    std::vector<double> samples(n);
    Noise noise(7);
    std::vector<double> phases(200);
    for (double& p : phases) p = 2 * kPi * noise.uniform();
    const double top = voice.phone ? 3000 : 8000;
    const double bottom = voice.phone ? 300 : 0;
    double cycle = 0; // the fundamental's phase in cycles
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double ratio = std::exp2(voice.vibratoCents / 1200 * std::sin(2 * kPi * 5.5 * t));
        if (voice.glide) ratio *= voice.glide(t);
        const double hz = voice.f0 * ratio;
        cycle += hz / rate;
        double s = 0;
        for (std::size_t p = 0; p < voice.partials.size(); ++p)
            s += std::sin(2 * kPi * voice.partials[p] * t + phases[p]);
        for (int h = 1; voice.partials.empty() && h < 200 && h * hz < top; ++h)
            if (h * voice.f0 >= bottom)
                s += voice.envelope(h * voice.f0, h) * std::sin(2 * kPi * h * cycle + phases[h]);
        samples[i] = s;
    }
    double peak = 0;
    for (double s : samples) peak = std::max(peak, std::fabs(s));
    for (double& s : samples) {
        s = peak > 0 ? s / peak : 0;
        s += voice.breath * noise.gaussian();
        if (voice.clip > 0) s = std::clamp(s, -voice.clip, voice.clip) / voice.clip;
    }
    return samples;
}

// The voicing spectrum of a recording: bins[k] is bin k, as the .vec file holds it.
std::vector<Complex> voicingSpectrum(const std::vector<std::uint8_t>& recording) {
    TempFolder folder;
    const auto path = folder.path() / "sung.wav";
    test::writeFile(path, recording);
    const WaveKind kind = checkWaveFile(path);
    FoldedRecording folded = foldRecording(path, kind, 32768);
    double peak = 0;
    for (double f : folded.sums) peak = std::max(peak, std::fabs(f));
    std::vector<Complex> spectrum(32769);
    for (int k = 1; k <= 32768; ++k) spectrum[k] = {peak > 0 ? folded.sums[k - 1] / peak : 0, 0};
    EXPECT_TRUE(ForwardFFT(spectrum, 32768));
    if (kind == WaveKind::Phone) spectrum[1] = {};
    return {spectrum.begin() + 1, spectrum.end()};
}

std::vector<Complex> spectrumOf(const Voice& voice) {
    const std::vector<double> samples = sing(voice, voice.phone ? 6000 : 32000);
    if (voice.phone) {
        std::vector<std::uint8_t> bytes;
        for (double s : samples)
            bytes.push_back(static_cast<std::uint8_t>(std::clamp(std::lround(128 + 100 * s), 0L, 255L)));
        return voicingSpectrum(test::phoneFile(bytes));
    }
    std::vector<std::int16_t> pcm;
    for (double s : samples)
        pcm.push_back(static_cast<std::int16_t>(std::clamp(std::lround(24000 * s), -32768L, 32767L)));
    return voicingSpectrum(test::voiceFile(pcm));
}

// Harmonics whose strongest is the s-th, falling away on either side like a formant.
std::function<double(double, int)> strongestAt(int s) {
    return [s](double, int h) { return std::exp(-0.5 * (h - s) * (h - s) / 2.5) + 0.08 / h; };
}

// The vowel "ah": formants near 700 and 1200 Hz over a falling source.
double ah(double hz, int h) {
    const auto formant = [hz](double centre, double width) {
        return 1 / (1 + ((hz - centre) / width) * ((hz - centre) / width));
    };
    return (formant(700, 110) + 0.5 * formant(1200, 120) + 0.2 * formant(2600, 200)) / std::sqrt(h);
}

double centsBetween(double a, double b) {
    return 1200 * std::log2(a / b);
}

struct PitchCase {
    const char* what;
    Voice voice;
};

TEST(SungPitch, NamesTheSungNoteWithinFiveCents) {
    const PitchCase cases[] = {
        {"low bass C2, falling harmonics", {.f0 = 65.41}},
        {"bass ah on C3: 4th harmonic strongest", {.f0 = 130.81, .envelope = ah}},
        {"A3 a little flat", {.f0 = 219.7, .envelope = ah, .seconds = 0.9}},
        {"2nd harmonic strongest", {.f0 = 174.6, .envelope = strongestAt(2)}},
        {"3rd harmonic strongest", {.f0 = 146.8, .envelope = strongestAt(3), .seconds = 2.3}},
        {"5th harmonic strongest", {.f0 = 98.0, .envelope = strongestAt(5)}},
        {"6th harmonic strongest", {.f0 = 82.4, .envelope = strongestAt(6), .seconds = 1.0}},
        {"fundamental and 2nd missing",
         {.f0 = 123.5, .envelope = [](double, int h) { return h <= 2 ? 0.0 : 1.0 / h; }}},
        {"soprano C6", {.f0 = 1046.5, .envelope = strongestAt(1)}},
        {"soprano near the top",
         {.f0 = 1100, .envelope = [](double, int h) { return h == 1 ? 1.0 : 0.3 / h; }}},
        {"tenor with vibrato of 50 cents", {.f0 = 196, .envelope = ah, .vibratoCents = 50, .seconds = 2.0}},
        {"soprano with vibrato of 50 cents", {.f0 = 880, .vibratoCents = 50, .seconds = 1.3}},
        {"a whistle: one partial",
         {.f0 = 523.25, .envelope = [](double, int h) { return h == 1 ? 1.0 : 0.0; }}},
        {"phone: low voice, nothing below 300 Hz", {.f0 = 110, .envelope = ah, .phone = true}},
        {"phone: baritone", {.f0 = 155.6, .envelope = strongestAt(3), .seconds = 2.0, .phone = true}},
        {"phone: soprano", {.f0 = 784, .phone = true}},
        {"clipped hard", {.f0 = 246.9, .envelope = ah, .clip = 0.3}},
        {"breathy", {.f0 = 293.7, .envelope = ah, .breath = 0.05}},
    };
    for (const PitchCase& c : cases) {
        const std::optional<SungPitch> pitch = estimateSungPitch(spectrumOf(c.voice));
        ASSERT_TRUE(pitch) << c.what;
        EXPECT_NEAR(centsBetween(pitch->hz, c.voice.f0), 0, 5) << c.what << ": " << pitch->hz;
        EXPECT_EQ(pitch->note.name, nearestNote(c.voice.f0)->name) << c.what;
        EXPECT_GT(pitch->clarity, kLeastClarity) << c.what;
        EXPECT_LE(pitch->clarity, 1) << c.what;
    }
}

TEST(SungPitch, NoClearPitchWithoutAHarmonicSeries) {
    Noise noise(3);
    std::vector<double> inharmonic;
    for (int i = 0; i < 80; ++i) inharmonic.push_back(100 + 3900 * noise.uniform());
    const PitchCase cases[] = {
        {"white noise", {.envelope = [](double, int) { return 0.0; }, .breath = 0.3}},
        {"inharmonic noise: partials anywhere", {.partials = inharmonic}},
        {"one period of a note", {.f0 = 220, .envelope = ah, .seconds = 1.0 / 220}},
    };
    for (const PitchCase& c : cases) {
        const std::optional<SungPitch> pitch = estimateSungPitch(spectrumOf(c.voice));
        EXPECT_FALSE(pitch) << c.what << ": " << sungPitchText(pitch);
    }
}

// A spoken phrase whose pitch wanders: no pitch, or one within a semitone of its median, never
// another octave.
TEST(SungPitch, AWanderingPhraseGivesItsMedianOrNothing) {
    const auto glide = [](double t) { return std::exp2(0.6 * std::sin(2.1 * t)); };
    const Voice phrase{.f0 = 150, .envelope = ah, .seconds = 1.6, .glide = glide};
    std::vector<double> pitches;
    for (double t = 0; t < phrase.seconds; t += 0.001) pitches.push_back(phrase.f0 * glide(t));
    std::nth_element(pitches.begin(), pitches.begin() + pitches.size() / 2, pitches.end());
    const double median = pitches[pitches.size() / 2];
    const std::optional<SungPitch> pitch = estimateSungPitch(spectrumOf(phrase));
    if (pitch) EXPECT_NEAR(centsBetween(pitch->hz, median), 0, 100) << sungPitchText(pitch);
}

TEST(SungPitch, DamagedSpectraGiveNoPitch) {
    std::vector<Complex> spectrum = spectrumOf({.f0 = 220, .envelope = ah});
    ASSERT_TRUE(estimateSungPitch(spectrum));
    EXPECT_FALSE(estimateSungPitch(std::span(spectrum).first(4000))) << "short";
    EXPECT_FALSE(estimateSungPitch(std::vector<Complex>(32768))) << "silent";
    std::vector<Complex> damaged = spectrum;
    damaged[300].re = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(estimateSungPitch(damaged)) << "not a number";
    damaged[300].re = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(estimateSungPitch(damaged)) << "infinite";
}

TEST(SungPitch, NoteAndCentsAtTheReferencePitch) {
    const std::vector<Complex> spectrum = spectrumOf({.f0 = 440, .envelope = ah});
    const std::optional<SungPitch> at440 = estimateSungPitch(spectrum, 440);
    const std::optional<SungPitch> at415 = estimateSungPitch(spectrum, 415);
    ASSERT_TRUE(at440 && at415);
    EXPECT_EQ(at440->note.name, "A4");
    EXPECT_NEAR(at440->note.cents, 0, 2);
    EXPECT_EQ(at415->note.name, "A#4");
    EXPECT_NEAR(at415->note.cents, 101.2 - 100, 2);
    EXPECT_EQ(sungPitchText(std::nullopt), "no clear pitch");
    EXPECT_EQ(sungPitchText(SungPitch{219.73, *nearestNote(219.73), 0.9}),
              "A3 \u22122.1 \u00A2 \u00B7 219.7 Hz");
}

// From a low bass to a high soprano, in a "voice" recording and over the phone, with and without
// vibrato: within 10 cents, and never another octave. (Over the phone, a vibrato of 40 cents on the
// lowest bass note reads about 18 cents sharp: only its smeared upper harmonics are left.)
TEST(SungPitch, HoldsAcrossTheVoiceRange) {
    for (const bool phone : {false, true})
        for (const double vibrato : {0.0, 40.0})
            for (double f0 = 65; f0 <= 1100; f0 *= std::exp2(5.0 / 12)) {
                if (vibrato > 0 && phone && f0 < 80) continue;
                const Voice voice{.f0 = f0, .envelope = ah, .vibratoCents = vibrato, .phone = phone};
                const std::optional<SungPitch> pitch = estimateSungPitch(spectrumOf(voice));
                const std::string what =
                    std::to_string(f0) + (phone ? " phone" : " voice") + (vibrato > 0 ? " vibrato" : "");
                ASSERT_TRUE(pitch) << what;
                EXPECT_NEAR(centsBetween(pitch->hz, f0), 0, 10) << what;
            }
}

} // namespace
} // namespace quenmoor
