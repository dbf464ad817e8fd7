// The sound player against the private sound server (see sound_monitor.h). Tests that need the
// server skip themselves when it is not running.

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/qt/sound_player.h"
#include "sound_monitor.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace quenmoor;
using namespace quenmoor::test;
namespace qt = quenmoor::test;

namespace {

// A loud 1000 Hz stereo tone at 32000 Hz, frames long, every sample far from zero on average.
std::vector<std::uint8_t> toneFile(std::size_t frames) {
    // 1000 × frames / 32000 is the number of 1000 Hz periods that fit in frames at 32000 Hz; for
    // 6400 frames that is 200.
    const auto mono = qt::sineSamples(frames, 1000.0 * static_cast<double>(frames) / 32000.0,
                                      static_cast<double>(frames), 20000.0);
    std::vector<std::uint8_t> data;
    for (const std::int16_t s : mono)
        for (int channel = 0; channel < 2; ++channel) {
            // Each mono sample is written twice, once for the left channel and once for the right,
            // as little-endian 16-bit values, low byte first.
            data.push_back(static_cast<std::uint8_t>(s & 0xFF));
            data.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
        }
    // The header values agree with the data: 2 channels, 32000 Hz and 16 bits, so 4 bytes per
    // frame.
    return qt::waveFile(2, 32000, 16, data);
}

// toneFile(frames) written as tone.wav in the folder.
std::filesystem::path writeTone(const qt::TempFolder& folder, std::size_t frames) {
    const auto tone = folder.path() / "tone.wav";
    qt::writeFile(tone, toneFile(frames));
    return tone;
}

// A WAV file built chunk by chunk, for the format cases.
struct Chunk {
    std::string id;
    std::vector<std::uint8_t> body;
    // UINT32_MAX is the marker for "not set". When it is left alone, riff writes the body's real
    // size and adds a pad byte after an odd-sized body. Any other value is written as given, with
    // no padding, so malformed files can be built.
    std::uint32_t declared = UINT32_MAX; // the size written in the chunk; its body's size when left alone
};

std::vector<std::uint8_t> riff(const std::vector<Chunk>& chunks, const std::string& form = "WAVE") {
    std::vector<std::uint8_t> out;
    const auto text = [&](const std::string& t) {
        for (const char ch : t) out.push_back(static_cast<std::uint8_t>(ch));
    };
    const auto le32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    text("RIFF");
    // The total size is written as 0 for now and patched once every chunk has been added.
    le32(0);
    text(form);
    for (const auto& c : chunks) {
        text(c.id);
        le32(c.declared == UINT32_MAX ? static_cast<std::uint32_t>(c.body.size()) : c.declared);
        for (const std::uint8_t b : c.body) out.push_back(b);
        // RIFF chunks stay at even offsets, so an odd body is followed by one zero byte. A chunk
        // with a forced size gets no pad.
        if (c.body.size() % 2 == 1 && c.declared == UINT32_MAX) out.push_back(0);
    }
    // The RIFF size counts everything after the "RIFF" id and its own 4-byte size field, hence
    // out.size() - 8.
    writeLE32(out.data() + 4, static_cast<std::uint32_t>(out.size() - 8));
    return out;
}

Chunk fmt(int tag, int channels, int rate, int bits) {
    std::vector<std::uint8_t> b(16);
    // Block align is channels * bits / 8; for stereo 16-bit that is 4, and the byte rate at 32000
    // Hz is then 128000.
    const int align = channels * bits / 8;
    // Format tag 1 is integer PCM and 3 is floating point, the two tags the cases below use.
    writeLE16(b.data(), static_cast<std::uint16_t>(tag));
    writeLE16(b.data() + 2, static_cast<std::uint16_t>(channels));
    writeLE32(b.data() + 4, static_cast<std::uint32_t>(rate));
    writeLE32(b.data() + 8, static_cast<std::uint32_t>(rate * align));
    writeLE16(b.data() + 12, static_cast<std::uint16_t>(align));
    writeLE16(b.data() + 14, static_cast<std::uint16_t>(bits));
    return {"fmt ", b};
}

Chunk data(std::size_t bytes) {
    // The body is filled with a constant byte. Only its size matters to these cases.
    return {"data", std::vector<std::uint8_t>(bytes, 0x40)};
}

} // namespace

TEST(SoundPlayerLoad, TakesSixteenBitPcmAndRefusesEverythingElse) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        bool loads;
    };
    // Every case is written to the same path and loaded by a new player, so one case cannot affect
    // the next.
    const Case cases[] = {
        {"canonical stereo 32000 Hz", toneFile(1000), true},
        {"mono at 44100 Hz", riff({fmt(1, 1, 44100, 16), data(400)}), true},
        {"odd-sized chunk before the data", riff({fmt(1, 2, 32000, 16), {"LIST", {1, 2, 3}}, data(400)}),
         true},
        {"extended fmt chunk",
         riff({{"fmt ",
                [] {
                    // An 18-byte fmt body, as extended headers carry, must still load.
                    auto b = fmt(1, 2, 8000, 16).body;
                    b.resize(18);
                    return b;
                }()},
               data(400)}),
         true},
        {"data cut short by the file's end",
         riff({fmt(1, 2, 32000, 16), {"data", std::vector<std::uint8_t>(400), 4000}}), true},
        {"8-bit", riff({fmt(1, 1, 6000, 8), data(400)}), false},
        {"three channels", riff({fmt(1, 3, 32000, 16), data(600)}), false},
        {"float samples", riff({fmt(3, 2, 32000, 32), data(400)}), false},
        {"zero sample rate", riff({fmt(1, 2, 0, 16), data(400)}), false},
        {"data before fmt", riff({data(400), fmt(1, 2, 32000, 16)}), false},
        {"no data chunk", riff({fmt(1, 2, 32000, 16)}), false},
        {"empty data chunk", riff({fmt(1, 2, 32000, 16), data(0)}), false},
        {"less than one frame of data", riff({fmt(1, 2, 32000, 16), data(3)}), false},
        {"fmt chunk larger than the file", riff({{"fmt ", fmt(1, 2, 32000, 16).body, 1u << 30}}), false},
        {"chunk size pointing past the end",
         riff({fmt(1, 2, 32000, 16), {"junk", {1, 2}, 0xFFFFFFF0u}, data(400)}), false},
        {"not a WAVE form", riff({fmt(1, 2, 32000, 16), data(400)}, "AVI "), false},
        {"shorter than a RIFF header", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A'}, false},
        {"empty file", {}, false},
    };
    qt::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder.path() / "case.wav";
        qt::writeFile(path, c.file);
        SoundPlayer player;
        EXPECT_EQ(player.load(path), c.loads);
    }
}

TEST(SoundPlayerLoad, MissingFileOrFolderLeavesNothingToPlay) {
    qt::TempFolder folder;
    const auto tone = writeTone(folder, 3200);
    SoundPlayer player;
    ASSERT_TRUE(player.load(tone));

    // A failed load drops the sound loaded before it.
    EXPECT_FALSE(player.load(folder.path() / "missing.wav"));
    EXPECT_FALSE(player.playLooping());
    EXPECT_FALSE(player.isPlaying());

    ASSERT_TRUE(player.load(tone));
    // Loading a folder fails just as a missing file does, and it too drops the tone loaded before
    // it.
    EXPECT_FALSE(player.load(folder.path()));
    EXPECT_FALSE(player.playLooping());
    EXPECT_FALSE(player.isPlaying());

    // Stopping and ejecting are harmless when nothing plays.
    player.stop();
    player.eject();
    EXPECT_FALSE(player.isPlaying());
}

TEST(SoundPlayerDevices, ListsTheOutputsWithTheirDescriptions) {
    SKIP_WITHOUT_SOUND_SERVER();
    SoundPlayer player;
    ASSERT_TRUE(player.init());
    const std::vector<std::string> descriptions = player.deviceDescriptions();
    const int n = static_cast<int>(descriptions.size());
    ASSERT_GE(n, 3);
    for (const char* expected : {"Quenmoor_Test_A", "Quenmoor_Test_B", "Quenmoor_Test_C"})
        EXPECT_EQ(std::count(descriptions.begin(), descriptions.end(), expected), 1) << expected;
    // Inputs are not outputs.
    EXPECT_EQ(std::count(descriptions.begin(), descriptions.end(), "Quenmoor_Monitor_A"), 0);
    // Outputs are listed in the order the server reports them, the same for every player.
    EXPECT_EQ(SoundPlayer().deviceDescriptions(), descriptions);

    // Valid indices run from 0 to n inclusive, one more value than there are descriptions. n + 1
    // and negative numbers are refused.
    EXPECT_TRUE(player.setDevice(0));
    EXPECT_TRUE(player.setDevice(n));
    EXPECT_FALSE(player.setDevice(n + 1));
    EXPECT_FALSE(player.setDevice(-1));
}

TEST(SoundPlayerPlayback, PlaysOnTheChosenDeviceOnlyAndFollowsADeviceChange) {
    SKIP_WITHOUT_SOUND_SERVER();
    qt::TempFolder folder;
    const auto tone = writeTone(folder, 32768);

    SoundPlayer player;
    player.init();
    const int b = playerIndexOf(player, "Quenmoor_Test_B");
    const int c = playerIndexOf(player, "Quenmoor_Test_C");
    ASSERT_TRUE(player.setDevice(b));
    ASSERT_TRUE(player.load(tone));

    Monitors monitors;
    ASSERT_TRUE(monitors.started());
    ASSERT_TRUE(player.playLooping());
    // Playback starts asynchronously, so the test polls until monitor B hears the tone before it
    // checks A and C.
    EXPECT_TRUE(waitFor([&] {
        monitors.poll();
        return monitors.b.recentPeak() > kLoud;
    })) << "the tone never reached Quenmoor_Test_B";
    // Another 300 ms of audio is collected so that A and C have had time to pick up any stray
    // sound.
    ASSERT_TRUE(monitors.collect(3 * kFramesPer100ms));
    EXPECT_TRUE(player.isPlaying());
    EXPECT_LT(monitors.a.peakSince(0), kSilent) << "the tone reached Quenmoor_Test_A";
    EXPECT_LT(monitors.c.peakSince(0), kSilent) << "the tone reached Quenmoor_Test_C";

    // A new device while playing: the sound moves there and leaves the old one.
    const std::size_t aBefore = monitors.a.size();
    ASSERT_TRUE(player.setDevice(c));
    EXPECT_TRUE(player.isPlaying());
    EXPECT_TRUE(waitFor([&] {
        monitors.poll();
        return monitors.c.recentPeak() > kLoud && monitors.b.recentPeak() < kSilent;
    })) << "the tone did not move from Quenmoor_Test_B to Quenmoor_Test_C";
    // B has just gone quiet. From this sample count on it must stay quiet while C keeps sounding.
    const std::size_t bSilentFrom = monitors.b.size();
    ASSERT_TRUE(monitors.collect(3 * kFramesPer100ms));
    EXPECT_LT(monitors.b.peakSince(bSilentFrom), kSilent);
    EXPECT_GT(monitors.c.recentPeak(), kLoud);
    EXPECT_LT(monitors.a.peakSince(aBefore), kSilent);

    player.stop();
    EXPECT_FALSE(player.isPlaying());
}

TEST(SoundPlayerPlayback, LoopsFromMemoryUntilStopped) {
    SKIP_WITHOUT_SOUND_SERVER();
    qt::TempFolder folder;
    constexpr std::size_t frames = 6400; // 0.2 s
    const auto tone = writeTone(folder, frames);

    SoundPlayer player;
    player.init();
    ASSERT_TRUE(player.setDevice(playerIndexOf(player, "Quenmoor_Test_A")));
    ASSERT_TRUE(player.load(tone));
    // The player holds the sound itself: the file may go once it is loaded.
    deleteFile(tone);

    MonitorRecorder monitor("A");
    ASSERT_TRUE(monitor.started());
    ASSERT_TRUE(player.playLooping());
    // Four times the sound's length heard in 10 ms blocks, playing all along.
    const std::size_t fourLengths = 4 * 20;
    bool playedThroughout = true;
    EXPECT_TRUE(waitFor([&] {
        monitor.poll();
        // isPlaying is checked at every poll, so even one moment of not playing fails the test.
        playedThroughout = playedThroughout && player.isPlaying();
        return monitor.loudBlocksSince(0) >= fourLengths;
    })) << "heard "
        << monitor.loudBlocksSince(0) << " loud blocks of 10 ms";
    EXPECT_TRUE(playedThroughout);
    EXPECT_TRUE(player.isPlaying());

    player.stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(waitFor([&] {
        monitor.poll();
        return monitor.recentPeak() < kSilent;
    })) << "the tone went on after stop";
    // Once silence is reached, another 300 ms must pass with every peak below kSilent.
    const std::size_t silentFrom = monitor.size();
    EXPECT_TRUE(waitFor([&] {
        monitor.poll();
        return monitor.size() >= silentFrom + 3 * kFramesPer100ms;
    }));
    EXPECT_LT(monitor.peakSince(silentFrom), kSilent);

    // Played again, it starts anew; ejected, there is nothing left to play.
    ASSERT_TRUE(player.playLooping());
    EXPECT_TRUE(player.isPlaying());
    player.eject();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(player.playLooping());
}

TEST(SoundPlayerPlayback, ADeviceThatWentAwayFallsBackToTheDefaultOutput) {
    SKIP_WITHOUT_SOUND_SERVER();
    qt::TempFolder folder;
    const auto tone = writeTone(folder, 32768);

    TemporaryOutput gone;
    ASSERT_TRUE(gone.added()) << "pactl could not add an output";
    SoundPlayer player;
    // The new output shows up asynchronously, so the test waits until the player lists it with an
    // index above 0.
    ASSERT_TRUE(waitFor([&] { return playerIndexOf(player, TemporaryOutput::kDescription) > 0; }));
    ASSERT_TRUE(player.setDevice(playerIndexOf(player, TemporaryOutput::kDescription)));
    ASSERT_TRUE(player.load(tone));
    ASSERT_TRUE(gone.remove());
    // After removal, playerIndexOf gives 0 for it, so the chosen device no longer exists when
    // playback starts.
    ASSERT_TRUE(waitFor([&] { return playerIndexOf(player, TemporaryOutput::kDescription) == 0; }));

    MonitorRecorder monitor("A"); // the server's default output
    ASSERT_TRUE(monitor.started());
    ASSERT_TRUE(player.playLooping());
    // The fallback is reported as soon as playLooping returns.
    EXPECT_TRUE(player.fallenBackToDefault());
    EXPECT_TRUE(waitFor([&] {
        monitor.poll();
        return monitor.recentPeak() > kLoud;
    })) << "the tone did not reach the default output";
    EXPECT_TRUE(player.isPlaying());
    player.stop();
    EXPECT_FALSE(player.isPlaying());

    // Choosing a present device again ends the fallback.
    ASSERT_TRUE(player.setDevice(playerIndexOf(player, "Quenmoor_Test_B")));
    ASSERT_TRUE(player.playLooping());
    // Choosing B, which is present, clears the fallback flag on the next play.
    EXPECT_FALSE(player.fallenBackToDefault());
    player.stop();
}

// Tearing an output down may run pending window events, and a click among them may use the same
// player again. Whatever the order, the sound that plays in the end must be whole and stoppable.
TEST(SoundPlayerPlayback, StaysWholeWhenEventsThatRunWhileItStopsPlayAgain) {
    SKIP_WITHOUT_SOUND_SERVER();
    qt::TempFolder folder;
    const auto tone = writeTone(folder, 32768);

    SoundPlayer player;
    const int a = playerIndexOf(player, "Quenmoor_Test_A"), b = playerIndexOf(player, "Quenmoor_Test_B");
    ASSERT_TRUE(player.setDevice(a));
    ASSERT_TRUE(player.load(tone));
    Monitors monitors;
    ASSERT_TRUE(monitors.started());

    struct Case {
        const char* name;
        std::function<void()> outer;
    };
    // Each outer action runs while a queued call to playLooping is waiting. That call may run
    // inside the action, if it processes events, or later while the test polls.
    const Case cases[] = {
        {"stop", [&] { player.stop(); }},
        {"play again", [&] { player.playLooping(); }},
        {"another output", [&] { player.setDevice(b); }},
        {"load again", [&] { player.load(tone); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from device A, already playing, because the case before it ended with
        // the player stopped.
        ASSERT_TRUE(player.setDevice(a));
        ASSERT_TRUE(player.playLooping());
        bool ran = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                ran = true;
                player.playLooping();
            },
            Qt::QueuedConnection);
        c.outer();
        // Waits until the queued call has run before judging the end state.
        ASSERT_TRUE(waitFor([&] { return ran; }));
        EXPECT_TRUE(player.isPlaying());
        EXPECT_TRUE(waitFor([&] {
            monitors.poll();
            return std::max({monitors.a.recentPeak(), monitors.b.recentPeak()}) > kLoud;
        })) << "the tone was not heard";
        // The final stop and the wait for silence leave both monitors quiet for the next case.
        player.stop();
        EXPECT_FALSE(player.isPlaying());
        EXPECT_TRUE(waitFor([&] {
            monitors.poll();
            return std::max({monitors.a.recentPeak(), monitors.b.recentPeak()}) < kSilent;
        })) << "the tone went on after stop";
    }
}
