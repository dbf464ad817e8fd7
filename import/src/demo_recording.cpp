/*
 * Builds a short synthetic sung vowel and places it once as a recording for a new user. The
 * samples come from additive synthesis: harmonics of a fundamental with vibrato, each weighted by
 * three formant resonance curves, under an onset and release envelope. The result is then scaled
 * so its peak sits at 60 % of full scale. ensureDemoRecording decides from the folders whether the
 * user is new, and it leaves the marker file in either case.
 */
#include "quenmoor/import/demo_recording.h"

#include "quenmoor/import/voice_conversion.h"
#include "quenmoor/platform/files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

struct Formant {
    double frequency;
    double bandwidth;
    double gain;
};

// The open vowel "ah" of an adult voice.
constexpr std::array<Formant, 3> kFormants{{{730, 90, 1.0}, {1090, 110, 0.5}, {2440, 170, 0.25}}};

// A base of 0.02 plus one resonance curve per formant, with detune counted in half bandwidths: 45
// Hz away from 730 Hz, the first formant adds 0.5 instead of 1.
double formantGain(double frequency) {
    double gain = 0.02;
    for (const Formant& f : kFormants) {
        const double detune = (frequency - f.frequency) / (f.bandwidth / 2);
        gain += f.gain / (1 + detune * detune);
    }
    return gain;
}

// Raised-cosine rise from 0 at start to 1 after length seconds.
double rise(double t, double start, double length) {
    const double x = std::clamp((t - start) / length, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

constexpr std::string_view kMarkerText =
    "The demo recording \"Demo vowel.wav\" was offered in the Waves folder once; while this file is\r\n"
    "here it is not offered again.\r\n";

} // namespace

std::vector<std::int16_t> synthesiseDemoVowel() {
    constexpr double kSeconds = 3.0;
    constexpr double kFundamental = 220.0;
    constexpr double kHighest = 6000.0;
    const auto count = static_cast<std::size_t>(kSeconds * kVoiceRate);
    // 6000 / 220 truncates to 27 harmonics, the highest near 5940 Hz.
    const int harmonics = static_cast<int>(kHighest / kFundamental);

    std::vector<double> wave(count);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kVoiceRate;
        // A vibrato of about ±1 % at 5.2 Hz that settles in after the onset, as a singer's does.
        const double vibrato = 0.011 * rise(t, 0.35, 0.6) * std::sin(2 * std::numbers::pi * 5.2 * t);
        const double f0 = kFundamental * (1 + vibrato);
        double value = 0;
        for (int k = 1; k <= harmonics; ++k) value += formantGain(k * f0) / k * std::sin(k * phase);
        const double envelope =
            rise(t, 0.0, 0.12) * (1 - rise(t, kSeconds - 0.55, 0.55)) * (1 - 0.1 * t / kSeconds);
        wave[i] = value * envelope;
        // The phase advances by the current f0 each sample, so the vibrato bends the pitch without
        // jumps; fmod keeps it within one turn so that sin stays precise over all 96000 samples.
        phase = std::fmod(phase + 2 * std::numbers::pi * f0 / kVoiceRate, 2 * std::numbers::pi);
    }

    double peak = 0;
    for (double v : wave) peak = std::max(peak, std::abs(v));
    // The loudest sample lands at 0.6 · 32767, about 19660; an all-zero wave would stay zero
    // instead of dividing by zero.
    const double scale = peak > 0 ? 0.6 * 32767 / peak : 0;
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(std::nearbyint(wave[i] * scale));
    return samples;
}

bool ensureDemoRecording(const RootFolder& root) {
    const fs::path marker = root.source() / kDemoMarker;
    std::error_code ec;
    // An existing marker ends the check before any folder is listed; an error from exists counts
    // as no marker.
    if (fs::exists(marker, ec)) return false;

    bool hasVoicing = false;
    for (const std::string& folder : listSubfolders(root.matrices()))
        if (folder != "!source") hasVoicing = true;
    const bool newcomer =
        !hasVoicing && listFiles(root.waves(), ".wav").empty() && listFiles(root.completed(), ".wav").empty();
    if (newcomer) writeVoiceRecording(root.waves() / kDemoRecording, synthesiseDemoVowel());
    // Written after the demo, so when writing the demo throws, no marker is left and the check
    // runs again at the next start.
    writeWholeFile(marker, std::vector<std::uint8_t>(kMarkerText.begin(), kMarkerText.end()));
    return newcomer;
}

} // namespace quenmoor
