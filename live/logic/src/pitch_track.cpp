/*
 * Writes a pitch track. It mixes channels down, turns a hop in milliseconds into samples, and runs
 * a mono sound through the live analysis, without a spectrum, to print one CSV row for each frame.
 */
#include "quenmoor/live/pitch_track.h"

#include "quenmoor/live/live_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quenmoor {

std::vector<float> mixedToMono(std::span<const float> interleaved, int channels) {
    // One channel or fewer is copied as it is; otherwise a trailing partial frame is dropped, so 5
    // stereo samples give 2.
    if (channels <= 1) return {interleaved.begin(), interleaved.end()};
    std::vector<float> mono(interleaved.size() / static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < mono.size(); ++i) {
        double sum = 0;
        for (int c = 0; c < channels; ++c) sum += interleaved[i * static_cast<std::size_t>(channels) + c];
        mono[i] = static_cast<float>(sum / channels);
    }
    return mono;
}

int hopSamples(double milliseconds, int sampleRate) {
    if (!(milliseconds > 0) || !std::isfinite(milliseconds)) return 0;
    // Rounded, then held between 1 and 1e9 samples: 10 ms at 44100 Hz gives 441, and 0.01 ms at
    // 8000 Hz rounds to 0 and becomes 1.
    return static_cast<int>(std::max(1.0, std::min(1e9, std::nearbyint(milliseconds * sampleRate / 1000))));
}

std::string pitchTrackCsv(std::span<const float> mono, int sampleRate, int hop, double referencePitch) {
    // liveShape throws for a rate below 1000 Hz or a negative hop.
    LiveAnalysis analysis(liveShape(sampleRate, hop), referencePitch, false);
    std::string csv = "time_s,hz,note,cents,clarity,level_db\r\n";
    const auto row = [&](const LiveFrame& frame) {
        char text[160];
        if (frame.note)
            std::snprintf(text, sizeof text, "%.4f,%.2f,%s,%s,%.3f,%.1f\r\n", frame.seconds, frame.pitch.hz,
                          frame.note->name.c_str(), centsText(frame.note->cents).c_str(), frame.pitch.clarity,
                          frame.levelDb);
        else
            std::snprintf(text, sizeof text, "%.4f,,,,%.3f,%.1f\r\n", frame.seconds, frame.pitch.clarity,
                          frame.levelDb);
        csv += text;
    };
    analysis.take(mono, row);
    // Pads with silence so that the frames at the end of the sound are written too.
    analysis.finish(row);
    return csv;
}

} // namespace quenmoor
