/*
 * Builds the 44-byte header of a PCM WAV file, a RIFF chunk holding a 16-byte fmt chunk and then
 * the data chunk, and from that header a whole file of silence of a given length.
 */
#include "quenmoor/platform/wav_header.h"

#include "quenmoor/platform/files.h"

#include <algorithm>

namespace quenmoor {

std::array<std::uint8_t, 44> canonicalWavHeader(int channels, int sampleRate, int bitsPerSample,
                                                std::uint32_t dataBytes) {
    std::array<std::uint8_t, 44> h{};
    // Bytes per frame: 2 channels of 16 bits give 4, so at 44100 Hz the byte rate written below is
    // 176400.
    const auto blockAlign = static_cast<std::uint16_t>(channels * bitsPerSample / 8);
    std::copy_n("RIFF", 4, h.begin());
    writeLE32(&h[4], 36 + dataBytes);
    std::copy_n("WAVEfmt ", 8, h.begin() + 8);
    writeLE32(&h[16], 16);
    writeLE16(&h[20], 1); // PCM
    writeLE16(&h[22], static_cast<std::uint16_t>(channels));
    writeLE32(&h[24], static_cast<std::uint32_t>(sampleRate));
    writeLE32(&h[28], static_cast<std::uint32_t>(sampleRate) * blockAlign);
    writeLE16(&h[32], blockAlign);
    writeLE16(&h[34], static_cast<std::uint16_t>(bitsPerSample));
    std::copy_n("data", 4, h.begin() + 36);
    writeLE32(&h[40], dataBytes);
    return h;
}

std::vector<std::uint8_t> silentWavFile(int channels, int sampleRate, int bitsPerSample,
                                        std::uint32_t dataBytes) {
    const auto header = canonicalWavHeader(channels, sampleRate, bitsPerSample, dataBytes);
    // 8-bit samples are unsigned: their silence is the middle value.
    std::vector<std::uint8_t> bytes(header.size() + dataBytes, bitsPerSample == 8 ? 0x80 : 0);
    // The header is copied over the first 44 bytes of the already filled vector.
    std::copy(header.begin(), header.end(), bytes.begin());
    return bytes;
}

} // namespace quenmoor
