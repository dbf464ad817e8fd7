// The streaming analysis over synthetic sounds whose pitch is known at every moment: each frame's
// pitch must be that of the sound at the middle of its pitch window (within a tolerance that the
// window's 64 ms of a moving pitch allows), or no pitch where there is none; never a wrong octave.

#include "quenmoor/live/live_analysis.h"
#include "quenmoor/live/pitch_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace quenmoor;

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// A sound by its pitch over time (0: silence) and the amplitudes of its harmonics 1, 2, …
struct Voice {
    std::function<double(double seconds)> hz;
    std::vector<double> harmonics;
};

std::vector<float> sing(const Voice& voice, int rate, double seconds, double amplitude = 0.5) {
    std::vector<float> out(static_cast<std::size_t>(seconds * rate));
    double phase = 0; // in cycles, so that a moving pitch stays continuous
    double sum = 0;
    for (double a : voice.harmonics) sum += a;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double f = voice.hz(static_cast<double>(i) / rate);
        double v = 0;
        for (std::size_t h = 0; h < voice.harmonics.size(); ++h)
            if (f * (h + 1) < rate / 2.0) v += voice.harmonics[h] * std::sin(kTwoPi * (h + 1) * phase);
        out[i] = static_cast<float>(f > 0 ? amplitude * v / sum : 0);
        phase += f / rate;
    }
    return out;
}

std::vector<double> falling(int count) { // 1, 1/2, 1/3 …: a plain voiced vowel
    std::vector<double> a;
    for (int k = 1; k <= count; ++k) a.push_back(1.0 / k);
    return a;
}

std::vector<LiveFrame> analyse(std::span<const float> samples, int rate, std::size_t block) {
    LiveAnalysis analysis(liveShape(rate));
    std::vector<LiveFrame> frames;
    const auto keep = [&](const LiveFrame& f) { frames.push_back(f); };
    for (std::size_t at = 0; at < samples.size(); at += block)
        analysis.take(samples.subspan(at, std::min(block, samples.size() - at)), keep);
    analysis.finish(keep);
    return frames;
}

double centsBetween(double a, double b) {
    return 1200 * std::log2(a / b);
}

struct Case {
    std::string name;
    std::vector<float> samples;
    int rate;
    // The pitch expected at a moment: 0 for none, or the two pitches it may be during a step.
    std::function<std::pair<double, double>(double seconds)> expected;
    double toleranceCents;
};

std::vector<Case> cases() {
    constexpr int rate = 32000;
    std::vector<Case> list;
    const auto steady = [](double hz) { return [hz](double) { return std::pair{hz, hz}; }; };

    // Three notes, a third and a sixth apart: inside a note its pitch; at a step either note or none.
    const auto steps = [](double t) { return t < 0.5 ? 220.0 : t < 1.0 ? 329.63 : 523.25; };
    list.push_back({"steps", sing({steps, falling(12)}, rate, 1.5), rate,
                    [steps](double t) {
                        return std::pair{steps(t - 0.04), steps(t + 0.04)};
                    },
                    5});
    // An octave upward in a second, exponentially.
    const auto glide = [](double t) { return 200 * std::pow(2.0, std::min(t, 1.0)); };
    list.push_back({"glide", sing({glide, falling(10)}, rate, 1.2), rate,
                    [glide](double t) {
                        return std::pair{glide(t), glide(t)};
                    },
                    12});
    // ±50 cents at 5.5 Hz: the 64 ms window averages a third of a cycle.
    const auto vibrato = [](double t) { return 300 * std::pow(2.0, 50 * std::sin(kTwoPi * 5.5 * t) / 1200); };
    list.push_back({"vibrato", sing({vibrato, falling(10)}, rate, 1.2), rate,
                    [vibrato](double t) {
                        return std::pair{vibrato(t), vibrato(t)};
                    },
                    15});
    // Harmonics 2 to 8 alone: the ear and the analysis hear 150 Hz.
    list.push_back({"missing fundamental",
                    sing({[](double) { return 150.0; }, {0, 1, 1, 1, 1, 1, 1, 1}}, rate, 0.6), rate,
                    steady(150), 3});
    // A strong second harmonic over a weak fundamental, as in many low male voices.
    list.push_back({"low voice",
                    sing({[](double) { return 82.41; }, {0.3, 1, 0.6, 0.5, 0.3, 0.3, 0.2, 0.2}}, rate, 0.6),
                    rate, steady(82.41), 3});
    list.push_back(
        {"soprano", sing({[](double) { return 1046.5; }, falling(6)}, rate, 0.6), rate, steady(1046.5), 3});
    // Handling noise or wind far below the voice, louder than the voice itself.
    std::vector<float> rumbling = sing({[](double) { return 150.0; }, falling(10)}, rate, 0.6, 0.2);
    for (std::size_t i = 0; i < rumbling.size(); ++i)
        rumbling[i] += static_cast<float>(0.5 * std::sin(kTwoPi * 9 * static_cast<double>(i) / rate));
    list.push_back({"rumble under a voice", rumbling, rate, steady(150), 5});
    // Full scale and twice over: squared off, still the same pitch.
    std::vector<float> clipped = sing({[](double) { return 196.0; }, {1}}, rate, 0.6, 2.0);
    list.push_back({"clipping", clipped, rate, steady(196), 3});
    list.push_back({"silence", std::vector<float>(rate / 2), rate,
                    [](double) {
                        return std::pair{0.0, 0.0};
                    },
                    0});
    std::mt19937 random(7);
    std::normal_distribution<float> gauss(0, 0.1f);
    std::vector<float> noise(rate);
    for (float& s : noise) s = gauss(random);
    list.push_back({"white noise", noise, rate, [](double) { return std::pair{0.0, 0.0}; }, 0});
    // Breath: noise through a gentle low-pass, most of its energy below 1 kHz.
    std::vector<float> breath(noise.size());
    for (std::size_t i = 1; i < breath.size(); ++i) breath[i] = 0.85f * breath[i - 1] + 0.15f * noise[i];
    list.push_back({"breath", breath, rate, [](double) { return std::pair{0.0, 0.0}; }, 0});
    // Other rates are analysed at their own; a phone's band ends at 3 kHz.
    list.push_back({"44100 Hz", sing({[](double) { return 246.94; }, falling(12)}, 44100, 0.6), 44100,
                    steady(246.94), 3});
    list.push_back(
        {"phone", sing({[](double) { return 174.61; }, falling(16)}, 6000, 0.6), 6000, steady(174.61), 5});
    return list;
}

} // namespace

TEST(LiveAnalysisTest, EveryFrameHasTheSoundsPitchOrNone) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const LiveShape shape = liveShape(c.rate);
        const std::vector<LiveFrame> frames = analyse(c.samples, c.rate, 4096);
        // One frame a hop from the start to the end of the sound.
        ASSERT_EQ(frames.size(), (c.samples.size() + shape.hop - 1) / shape.hop);
        const double halfWindow = 0.5 * shape.pitchWindow / c.rate;
        const double end = static_cast<double>(c.samples.size()) / c.rate;
        for (const LiveFrame& f : frames) {
            SCOPED_TRACE("frame at " + std::to_string(f.seconds) + " s, " + std::to_string(f.pitch.hz) +
                         " Hz");
            // Where the window reaches past either end of the sound, only no pitch or the right one.
            const bool whole = f.seconds >= halfWindow && f.seconds + halfWindow <= end;
            const auto [low, high] = c.expected(f.seconds);
            if (low == 0) {
                EXPECT_EQ(f.pitch.hz, 0);
                EXPECT_FALSE(f.note);
                continue;
            }
            if (f.pitch.hz == 0) {
                EXPECT_FALSE(whole && low == high) << "no pitch inside a steady stretch";
                continue;
            }
            const double off =
                std::min(std::abs(centsBetween(f.pitch.hz, low)), std::abs(centsBetween(f.pitch.hz, high)));
            EXPECT_LE(off, whole ? c.toleranceCents : 50);
            ASSERT_TRUE(f.note);
            EXPECT_GE(f.pitch.clarity, 0.7);
        }
    }
}

TEST(LiveAnalysisTest, LevelClippingAndNoteOfAFrame) {
    const std::vector<float> loud = sing({[](double) { return 440.0; }, {1}}, 32000, 0.5, 0.99);
    const std::vector<float> clipped = sing({[](double) { return 440.0; }, {1}}, 32000, 0.5, 1.5);
    const LiveFrame quiet =
        analyse(sing({[](double) { return 440.0; }, {1}}, 32000, 0.5, 0.1), 32000, 512)[10];
    EXPECT_NEAR(quiet.levelDb, -23.01, 0.05); // a sine's RMS is 3 dB below its peak
    EXPECT_FALSE(quiet.clipped);
    ASSERT_TRUE(quiet.note);
    EXPECT_EQ(quiet.note->name, "A4");
    EXPECT_NEAR(quiet.note->cents, 0, 0.2);
    // The spectrum peaks at the tone's bin, 20 dB below full scale, and is far lower an octave away.
    const auto& db = quiet.spectrumDb;
    const std::size_t peak = std::max_element(db.begin(), db.end()) - db.begin();
    EXPECT_NEAR(peak * liveShape(32000).binHz(), 440, liveShape(32000).binHz());
    EXPECT_NEAR(db[peak], -20, 1.5);
    EXPECT_LT(db[2 * peak], -80);
    EXPECT_FALSE(analyse(loud, 32000, 512)[10].clipped);
    EXPECT_TRUE(analyse(clipped, 32000, 512)[10].clipped);
    // Digital silence sits at the floor.
    EXPECT_EQ(analyse(std::vector<float>(8000), 32000, 512)[3].levelDb, LiveAnalysis::kFloorDb);
}

TEST(LiveAnalysisTest, FramesDoNotDependOnTheBlockSize) {
    const auto glide = [](double t) { return 180 * std::pow(2.0, t); };
    std::vector<float> samples = sing({glide, falling(8)}, 32000, 0.7);
    samples.resize(samples.size() + 9000); // a pause, so that frames without pitch are compared too
    const std::vector<LiveFrame> reference = analyse(samples, 32000, 4096);
    for (std::size_t block : {1, 7}) {
        const std::vector<LiveFrame> frames = analyse(samples, 32000, block);
        ASSERT_EQ(frames.size(), reference.size()) << block;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].pitch.hz, reference[i].pitch.hz) << block << " frame " << i;
            EXPECT_EQ(frames[i].pitch.clarity, reference[i].pitch.clarity);
            EXPECT_EQ(frames[i].levelDb, reference[i].levelDb);
            EXPECT_EQ(frames[i].spectrumDb, reference[i].spectrumDb);
        }
    }
}

TEST(PitchTrackTest, OneRowAHopAtTheUsersReferencePitch) {
    std::vector<float> samples = sing({[](double) { return 415.3; }, falling(8)}, 32000, 0.25);
    samples.resize(samples.size() + 3200);
    const std::string at440 = pitchTrackCsv(samples, 32000, hopSamples(10, 32000));
    const std::string at415 = pitchTrackCsv(samples, 32000, hopSamples(10, 32000), 415.3);
    EXPECT_EQ(at440.substr(0, 39), "time_s,hz,note,cents,clarity,level_db\r\n");
    EXPECT_EQ(std::count(at440.begin(), at440.end(), '\n'), 1 + 35); // 0.35 s in hops of 10 ms
    // The row at 0.12 s: time, hz, note, cents, clarity, level.
    const auto row = [](const std::string& csv, const std::string& time) {
        const std::size_t at = csv.find("\r\n" + time + ",");
        return at == std::string::npos ? std::string() : csv.substr(at + 2, csv.find('\r', at + 2) - at - 2);
    };
    const std::string a = row(at440, "0.1200"), b = row(at415, "0.1200");
    EXPECT_NEAR(std::stod(a.substr(7)), 415.3, 0.05) << a;
    EXPECT_NE(a.find(",G#4,"), std::string::npos) << a;
    EXPECT_NE(b.find(",A4,"), std::string::npos) << b;
    // The pause at the end: no pitch, and the row says so with empty fields.
    EXPECT_NE(at440.find("\r\n0.3400,,,,"), std::string::npos) << at440;
    EXPECT_EQ(hopSamples(0, 32000), 0);
    EXPECT_EQ(hopSamples(0.001, 32000), 1);
    // Stereo is mixed to mono by averaging.
    EXPECT_EQ(mixedToMono(std::vector<float>{1, 0, 0.5f, 0.5f}, 2), (std::vector<float>{0.5f, 0.5f}));
}
