#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <vector>

namespace quenmoor {

// The whole frames of bytes an input delivered, as interleaved samples (full scale at ±1); the bytes
// of an incomplete frame stay in pending for the next read.
inline std::vector<float> takeWholeFrames(QByteArray& pending, const QAudioFormat& format) {
    const int frameBytes = format.bytesPerFrame();
    const int sampleBytes = format.bytesPerSample();
    if (frameBytes <= 0 || sampleBytes <= 0) return {};
    const qsizetype whole = pending.size() / frameBytes * frameBytes;
    std::vector<float> samples(static_cast<std::size_t>(whole / sampleBytes));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = format.normalizedSampleValue(pending.constData() + i * sampleBytes);
    pending.remove(0, whole);
    return samples;
}

} // namespace quenmoor
