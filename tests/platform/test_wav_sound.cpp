// Reading a WAV file's sound for the players: chunks found wherever they stand, sizes trusted only
// as far as the file goes, whole frames only, and anything but 16-bit PCM mono or stereo refused.

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/wav_sound.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quenmoor;

namespace {

std::vector<std::uint8_t> chunk(const std::string& id, const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> bytes(id.begin(), id.end());
    bytes.resize(8);
    writeLE32(&bytes[4], static_cast<std::uint32_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    if (body.size() % 2) bytes.push_back(0);
    return bytes;
}

std::vector<std::uint8_t> riff(const std::vector<std::vector<std::uint8_t>>& chunks) {
    std::vector<std::uint8_t> bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const auto& c : chunks) bytes.insert(bytes.end(), c.begin(), c.end());
    return bytes;
}

std::vector<std::uint8_t> fmt(int tag, int channels, int rate, int bits) {
    std::vector<std::uint8_t> f(16, 0);
    writeLE16(&f[0], static_cast<std::uint16_t>(tag));
    writeLE16(&f[2], static_cast<std::uint16_t>(channels));
    writeLE32(&f[4], static_cast<std::uint32_t>(rate));
    writeLE16(&f[14], static_cast<std::uint16_t>(bits));
    return f;
}

TEST(WavSound, FindsTheChunksAndKeepsWholeFramesOnly) {
    const auto canonical = parseWavSound(test::waveFile(2, 32000, 16, {1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(canonical);
    EXPECT_EQ(canonical->channels, 2);
    EXPECT_EQ(canonical->sampleRate, 32000);
    EXPECT_EQ(canonical->pcm, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));

    // An odd-sized chunk before the format, and a data chunk that claims more than the file holds.
    auto file = riff({chunk("LIST", {'a', 'b', 'c'}), chunk("fmt ", fmt(1, 2, 8000, 16))});
    const auto data = chunk("data", {9, 9, 8, 8, 7, 7, 6, 6, 5, 5});
    file.insert(file.end(), data.begin(), data.end());
    writeLE32(&file[file.size() - 10 - 4], 1000);
    const auto cut = parseWavSound(file);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->sampleRate, 8000);
    EXPECT_EQ(cut->pcm, (std::vector<std::uint8_t>{9, 9, 8, 8, 7, 7, 6, 6}));
}

TEST(WavSound, RefusesWhatThePlayersCannotPlay) {
    const std::vector<std::vector<std::uint8_t>> refused{
        {},
        {'R', 'I', 'F', 'F'},
        riff({chunk("data", {0, 0})}),                                  // data before any format
        riff({chunk("fmt ", fmt(3, 1, 32000, 16)), chunk("data", {})}), // not PCM
        riff({chunk("fmt ", fmt(1, 1, 6000, 8)), chunk("data", {})}),   // 8-bit
        riff({chunk("fmt ", fmt(1, 3, 32000, 16)), chunk("data", {})}), // three channels
        riff({chunk("fmt ", fmt(1, 1, 0, 16)), chunk("data", {})}),     // no rate
        riff({chunk("fmt ", {1, 0, 1, 0})}),                            // format cut short
    };
    for (std::size_t i = 0; i < refused.size(); ++i) EXPECT_FALSE(parseWavSound(refused[i])) << i;
}

// Where a looping sound goes on when a player restarts it on another output.
TEST(WavSound, LoopFrameWrapsAndStaysExactOverLongPlays) {
    struct Case {
        std::int64_t start, microseconds;
        int rate;
        std::int64_t frames, expected;
    };
    // The renderings: 32768 frames at 32000 Hz, 1.024 s a turn.
    const Case cases[] = {
        {0, 0, 32000, 32768, 0},
        {0, 500000, 32000, 32768, 16000},
        {20000, 500000, 32000, 32768, 3232},                          // over the loop point
        {0, 1024000, 32000, 32768, 0},                                // exactly one turn
        {0, 31, 32000, 32768, 0},                                     // less than a frame
        {0, 5LL * 3600 * 1000000, 32000, 32768, 576000000LL % 32768}, // five hours
        {0, 400LL * 24 * 3600 * 1000000, 44100, 44100, 0},            // whole seconds of 44.1 kHz
        {100, -5, 32000, 32768, 100},   // a negative report counts as nothing played
        {40000, 0, 32000, 32768, 7232}, // a start past the end wraps
        {7, 1000000, 32000, 0, 7},      // nothing loaded
        {7, 1000000, 0, 32768, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loopFrame(c.start, c.microseconds, c.rate, c.frames), c.expected)
            << c.start << " + " << c.microseconds << " us at " << c.rate << " Hz over " << c.frames;
}

} // namespace
