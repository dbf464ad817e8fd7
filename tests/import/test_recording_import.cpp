// Taking sound files in: every format converts to a "voice" recording of the right length whose
// spectrum peaks at the input tone, "voice" and "phone" files are copied unchanged, the source is
// never touched, and a file that is no sound is refused with a reason. The fixtures are written here
// with the same decoder library the program reads them with.

#include "quenmoor/analysis/fft.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/import/audio_decoding.h"
#include "quenmoor/import/recording_import.h"
#include "quenmoor/import/voice_conversion.h"
#include "quenmoor/platform/files.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

// Writes frames of a sine tone (the same in every channel) in the given container and encoding;
// false when the library cannot write that format.
bool writeTone(const fs::path& path, int format, int rate, int channels, std::size_t frames, double hz) {
    // Zero-initialised, since for writing libsndfile reads only the rate, the channel count and
    // the format.
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    // sf_open returns null for a format this libsndfile build cannot write, which the caller
    // reports through sf_strerror.
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    // Interleaved: frame f of channel c is at f * channels + c. At amplitude 0.5 the tone stays
    // within half of full scale.
    std::vector<double> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples[f * channels + c] =
                0.5 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(f) / rate);
    sf_writef_double(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    return true;
}

std::vector<std::int16_t> samplesOf(const fs::path& voiceRecording) {
    return ReadVoiceSamples(voiceRecording, WaveKind::Voice);
}

// The frequency of the strongest bin of the first 32768 samples (zero-padded), in Hz.
double peakFrequency(const std::vector<std::int16_t>& samples) {
    constexpr int n = 32768;
    std::vector<Complex> a(n + 1);
    // The samples are placed from index 1 and one is subtracted from the chosen bin, so a[1] holds
    // zero frequency. Inputs longer than n are cut off, and shorter ones are padded with zeros.
    for (std::size_t i = 0; i < samples.size() && i < n; ++i) a[i + 1].re = samples[i];
    ForwardFFT(a, n);
    // The search starts at bin 2, skipping zero frequency, and stops at n / 2.
    int best = 2;
    for (int k = 2; k <= n / 2; ++k)
        if (std::hypot(a[k].re, a[k].im) > std::hypot(a[best].re, a[best].im)) best = k;
    // Each bin is 32000 / 32768 ≈ 0.98 Hz wide, inside the 2 Hz tolerance. Example: 440 Hz falls
    // near bin 451, giving 450 × 0.977 ≈ 439.5 Hz.
    return (best - 1) * 32000.0 / n;
}

struct Fixture {
    const char* name;
    int format;
    int rate;
    int channels;
    std::size_t frames;
    double hz;
    // frames × 32000 / rate; for example, 24000 frames at 48000 Hz is half a second, which is
    // 16000 samples.
    std::size_t expected;  // samples at 32000 Hz
    std::size_t tolerance; // encoders with a frame delay may add or drop a little
};

class RecordingImport : public ::testing::Test {
  protected:
    // Each test gets a fresh root and a separate sources folder, so every import reads from
    // outside Waves.
    test::TempRoot temp;
    test::TempFolder sources;
    fs::path waves() const { return temp.root().waves(); }
};

TEST_F(RecordingImport, ConvertsEveryFormatToVoiceAtTheTonesFrequency) {
    // Every fixture is one second long, except studio at half a second. Only the opus and mp3
    // entries allow a length difference.
    const Fixture fixtures[] = {
        {"cd stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 44100, 440, 32000, 0},
        {"studio.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 1, 24000, 1000, 16000, 0},
        {"telephone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8000, 1, 8000, 300, 32000, 0},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 1, 22050, 700, 32000, 0},
        {"lossless.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1, 44100, 660, 32000, 0},
        {"aiff.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 32000, 2, 32000, 250, 32000, 0},
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 44100, 523, 32000, 0},
        {"opus.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 1, 48000, 880, 32000, 400},
        {"song.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2, 44100, 392, 32000, 1200},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const fs::path source = sources.path() / f.name;
        ASSERT_TRUE(writeTone(source, f.format, f.rate, f.channels, f.frames, f.hz)) << sf_strerror(nullptr);
        // The bytes are kept so the source can be shown unchanged after the import.
        const auto before = test::readFile(source);

        const ImportResult result = importRecording(source, waves());

        EXPECT_TRUE(result.converted);
        // The stem of the source name is kept and the extension becomes .wav, because the Waves
        // folder starts empty.
        EXPECT_EQ(result.fileName, fs::path(f.name).stem().string() + ".wav");
        EXPECT_EQ(test::readFile(source), before);
        const fs::path made = waves() / result.fileName;
        ASSERT_EQ(checkWaveFile(made), WaveKind::Voice);
        const auto samples = samplesOf(made);
        EXPECT_NEAR(static_cast<double>(samples.size()), static_cast<double>(f.expected),
                    static_cast<double>(f.tolerance));
        EXPECT_NEAR(peakFrequency(samples), f.hz, 2.0);
    }
}

TEST_F(RecordingImport, OneSampleFileGivesOneSample) {
    const fs::path source = sources.path() / "tick.wav";
    // One frame at 44100 Hz is 32000 / 44100 ≈ 0.73 of a sample at 32000 Hz, yet exactly one
    // sample is expected, so a very short file must not come out empty.
    ASSERT_TRUE(writeTone(source, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 1, 100));
    const ImportResult result = importRecording(source, waves());
    EXPECT_EQ(samplesOf(waves() / result.fileName).size(), 1u);
}

TEST_F(RecordingImport, RefusesWhatIsNoSoundAndLeavesNothingBehind) {
    const fs::path corrupt = sources.path() / "broken.wav";
    // A RIFF/WAVE header with a bogus size and no format or data chunk.
    test::writeFile(corrupt, {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E', 'j', 'u', 'n', 'k'});
    const fs::path empty = sources.path() / "empty.wav";
    // A valid header with zero frames.
    ASSERT_TRUE(writeTone(empty, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0, 100));

    // The third path does not exist. Each refusal must name the file.
    for (const fs::path& source : {corrupt, empty, sources.path() / "missing.flac"}) {
        SCOPED_TRACE(source.filename().string());
        try {
            importRecording(source, waves());
            ADD_FAILURE() << "taken in";
        } catch (const ImportError& e) {
            EXPECT_NE(std::string(e.what()).find(source.filename().string()), std::string::npos) << e.what();
        }
    }
    // Folders may remain; a regular file left behind fails the test.
    EXPECT_TRUE(fs::is_empty(waves()) ||
                std::all_of(fs::directory_iterator(waves()), fs::directory_iterator(),
                            [](const fs::directory_entry& e) { return !e.is_regular_file(); }));
}

TEST_F(RecordingImport, AcceptedRecordingsAreCopiedUnchangedUnderAFreeName) {
    const auto voice = test::voiceFile(test::sineSamples(3000, 10, 3000, 9000));
    const auto phone = test::phoneFile(std::vector<std::uint8_t>(600, 200));
    test::writeFile(sources.path() / "Take.wav", voice);
    test::writeFile(sources.path() / "Call.wav", phone);
    // Both names are already taken, so the next free one is "Take (3).wav".
    test::writeFile(waves() / "Take.wav", {1, 2, 3});
    test::writeFile(waves() / "Take (2).wav", {1, 2, 3});

    const ImportResult take = importRecording(sources.path() / "Take.wav", waves());
    const ImportResult call = importRecording(sources.path() / "Call.wav", waves());

    EXPECT_EQ(take.fileName, "Take (3).wav");
    // A file that is already a voice recording is copied, not converted, and its bytes stay
    // identical.
    EXPECT_FALSE(take.converted);
    EXPECT_EQ(test::readFile(waves() / take.fileName), voice);
    // A phone recording also goes in unchanged, and its name is free.
    EXPECT_EQ(call.fileName, "Call.wav");
    EXPECT_EQ(test::readFile(waves() / call.fileName), phone);
}

TEST_F(RecordingImport, SameFileConvertsToTheSameBytes) {
    const fs::path source = sources.path() / "again.flac";
    // 9600 frames at 96000 Hz are 0.1 s; the second import gets "(2)" because the first took the
    // plain name.
    ASSERT_TRUE(writeTone(source, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 96000, 2, 9600, 1234));
    const ImportResult first = importRecording(source, waves());
    const ImportResult second = importRecording(source, waves());
    EXPECT_EQ(second.fileName, "again (2).wav");
    EXPECT_EQ(test::readFile(waves() / first.fileName), test::readFile(waves() / second.fileName));
}

// Nothing but folders (and no hidden temporary) is left in the Waves folder.
bool noFileIn(const fs::path& folder) {
    return std::none_of(fs::directory_iterator(folder), fs::directory_iterator(),
                        [](const fs::directory_entry& e) { return e.is_regular_file(); });
}

TEST_F(RecordingImport, RefusesDamagedFilesBeforeDecodingAndLeavesNothingBehind) {
    // 88 KB of 16-bit sound that declares 1 Hz would become days of recording: refused by its rate.
    test::writeFile(sources.path() / "one hertz.wav",
                    test::waveFile(1, 1, 16, std::vector<std::uint8_t>(88000, 7)));
    // The rate 800000 Hz is above the 768000 Hz limit that the first expected message names.
    test::writeFile(sources.path() / "too fast.wav",
                    test::waveFile(2, 800000, 16, std::vector<std::uint8_t>(800, 7)));
    // A float file with a sample that is no number would leave a gap of silence after resampling.
    const auto floatFile = [&](const char* name, float bad) {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open((sources.path() / name).c_str(), SFM_WRITE, &info);
        std::vector<float> samples(44100, 0.25f);
        // Index 22050 of 44100 is 0.5 s, which matches "the first at 0.500 s" below.
        samples[22050] = bad;
        sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(file);
    };
    floatFile("nan.wav", std::numeric_limits<float>::quiet_NaN());
    floatFile("infinite.wav", std::numeric_limits<float>::infinity());

    const struct {
        const char* name;
        const char* says;
    } cases[] = {{"one hertz.wav", "rate of 1 Hz; only sounds from 1000 to 768000 Hz"},
                 {"too fast.wav", "rate of 800000 Hz"},
                 {"nan.wav", "not numbers (NaN or infinite), the first at 0.500 s"},
                 {"infinite.wav", "not numbers (NaN or infinite), the first at 0.500 s"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            importRecording(sources.path() / c.name, waves());
            ADD_FAILURE() << "taken in";
        } catch (const ImportError& e) {
            const std::string text = e.what();
            // The file name must appear in double quotes.
            EXPECT_NE(text.find(std::string("\"") + c.name + "\""), std::string::npos) << text;
            EXPECT_NE(text.find(c.says), std::string::npos) << text;
        }
        // This is checked after every case, so a temporary left by any single refusal fails here.
        EXPECT_TRUE(noFileIn(waves()));
    }
}

TEST_F(RecordingImport, TwoImportsOfOneNameAtOnceBothArriveWhole) {
    test::TempFolder other;
    const auto first = test::voiceFile(test::sineSamples(20000, 100, 20000, 9000));
    const auto second = test::voiceFile(test::sineSamples(30000, 300, 30000, 5000));
    test::writeFile(sources.path() / "Take.wav", first);
    test::writeFile(other.path() / "Take.wav", second);
    // Both imports start at once with the same name in each of the 25 rounds, to give them many
    // chances to collide.
    constexpr int kRounds = 25;
    for (int round = 0; round < kRounds; ++round) {
        std::thread a([&] { importRecording(sources.path() / "Take.wav", waves()); });
        std::thread b([&] { importRecording(other.path() / "Take.wav", waves()); });
        a.join();
        b.join();
    }
    int firsts = 0;
    int seconds = 0;
    for (const auto& [name, bytes] : test::filesUnder(waves())) {
        if (name.rfind("Ephemeral", 0) == 0) continue;
        // A name starting with a dot would be a hidden temporary left in Waves.
        EXPECT_NE(name[0], '.') << name;
        firsts += bytes == first;
        seconds += bytes == second;
    }
    // Each content must appear exactly 25 times and whole, so no import overwrote or cut short
    // another.
    EXPECT_EQ(firsts, kRounds);
    EXPECT_EQ(seconds, kRounds);
}

TEST(FreeRecordingName, DropsLeadingDotsSoTheRecordingIsListed) {
    test::TempFolder folder;
    EXPECT_EQ(freeRecordingName(folder.path(), ".secret"), "secret.wav");
    // A name that is only dots becomes empty once they are dropped, and falls back to "Recording".
    EXPECT_EQ(freeRecordingName(folder.path(), "..."), "Recording.wav");
}

TEST(RejectionReason, SaysWhatTheFileIsAndWhatIsNeeded) {
    test::TempFolder folder;
    ASSERT_TRUE(writeTone(folder.path() / "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 10, 100));
    // Mono 32000 Hz at 12 bits has the right rate and channel count but the wrong bit depth.
    test::writeFile(folder.path() / "b.wav", test::waveFile(1, 32000, 12, {0, 0, 0, 0}));
    test::writeFile(folder.path() / "c.wav", {'n', 'o', 'p', 'e'});
    // The reason gives the rate, the channel count and the bit depth, then the two accepted forms;
    // one channel is written in the singular.
    EXPECT_EQ(rejectionReason(folder.path() / "a.wav"),
              "44100 Hz, 2 channels, 16-bit: needs mono 32000 Hz 16-bit or mono 6000 Hz 8-bit");
    EXPECT_EQ(rejectionReason(folder.path() / "b.wav"),
              "32000 Hz, 1 channel, 12-bit: needs mono 32000 Hz 16-bit or mono 6000 Hz 8-bit");
    // rfind at 0 checks only that the reason starts with this text.
    EXPECT_EQ(rejectionReason(folder.path() / "c.wav").rfind("not a sound file this program can read", 0),
              0u);
}

} // namespace
