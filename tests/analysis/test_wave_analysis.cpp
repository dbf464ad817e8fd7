// The wave analysis stage: the fold, the voicing spectrum, the reinforcement noise, the reduced
// spectrum and the two portacles, and the recordings it refuses.

#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/wave_analysis.h"
#include "quenmoor/platform/files.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

namespace fs = std::filesystem;
using namespace quenmoor;
using quenmoor::test::TempRoot;

namespace {

struct Spectrum {
    std::vector<Complex> records; // record k at index k − 1

    // k counts from 1, so record k is records[k - 1]; hypot gives the complex magnitude.
    double magnitude(std::size_t k) const { return std::hypot(records[k - 1].re, records[k - 1].im); }
    // The record number (from 1) of the largest magnitude, skipping the ones given.
    std::size_t largest(std::size_t skip = 0) const {
        // 0 means no record has been chosen yet, and it is also the result for an empty spectrum.
        std::size_t best = 0;
        for (std::size_t k = 1; k <= records.size(); ++k)
            if (k != skip && (best == 0 || magnitude(k) > magnitude(best))) best = k;
        return best;
    }
};

Spectrum readSpectrum(const fs::path& path) {
    const auto bytes = test::readFile(path);
    Spectrum s;
    // Each record is 16 bytes: two doubles, real then imaginary. A trailing part shorter than 16
    // bytes is dropped.
    for (std::size_t at = 0; at + 16 <= bytes.size(); at += 16) {
        std::uint64_t re = 0, im = 0;
        // Going from byte 7 down to byte 0 assembles each double little-endian before bit_cast
        // reads it as IEEE 754.
        for (int i = 7; i >= 0; --i) {
            re = (re << 8) | bytes[at + i];
            im = (im << 8) | bytes[at + 8 + i];
        }
        s.records.push_back({std::bit_cast<double>(re), std::bit_cast<double>(im)});
    }
    return s;
}

// The two noise channels of name.wav.
std::pair<std::vector<std::int16_t>, std::vector<std::int16_t>> readNoise(const fs::path& path) {
    const auto bytes = test::readFile(path);
    std::vector<std::int16_t> a, b;
    // The data starts after the 44-byte header. Each 4-byte frame holds two little-endian 16-bit
    // samples, one per channel, and a trailing partial frame is dropped.
    for (std::size_t at = 44; at + 4 <= bytes.size(); at += 4) {
        a.push_back(static_cast<std::int16_t>(readLE16(&bytes[at])));
        b.push_back(static_cast<std::int16_t>(readLE16(&bytes[at + 2])));
    }
    return {a, b};
}

class WaveAnalysis : public ::testing::Test {
  protected:
    TempRoot temp;
    ProgramState program{temp.root(), {}, {}};
    ProcessingState state{program};
    std::vector<std::string> messages;
    // The surface number indexes the array directly, so surfaces 0 to 7 fit.
    std::array<bool, 8> shown{}; // the surfaces as the stage last showed or hid them
    // Only the message hook (second) and the show/hide hook (fourth) are set; the yield hook and
    // the third hook stay empty.
    ProcessingHooks hooks{{},
                          [this](const std::string& m) { messages.push_back(m); },
                          {},
                          [this](int surface, bool isShown) { shown[surface] = isShown; }};

    // Places the recording in the Waves folder, checks it and runs the stage on it.
    void analyse(const std::string& file, const std::vector<std::uint8_t>& bytes) {
        place(file, bytes);
        WaveMap(state, hooks);
    }
    void place(const std::string& file, const std::vector<std::uint8_t>& bytes) {
        test::writeFile(temp.root().waves() / file, bytes);
        state.recordingFile = file;
        // The kind comes from checkWaveFile, as it would for a real recording, so WaveMap sees the
        // same state as in use.
        state.waveKind = checkWaveFile(temp.root().waves() / file);
        program.processedVoicing = voicingNameOf(file);
        // Clearing the surfaces before each run keeps one analysis from starting on the pictures
        // another left.
        clearWorkingSurfaces(state);
    }
    fs::path file(const std::string& suffix) const {
        // Paths follow state.voicingFolder(), wherever the stage put the voicing.
        return state.voicingFolder() / (program.processedVoicing + suffix);
    }
};

} // namespace

TEST_F(WaveAnalysis, WritesTheVoicingFiles) {
    analyse("Take 1.wav", test::voiceFile(test::sineSamples(40000, 300, 32768, 9000)));
    // 524288 bytes is 32768 records of 16 bytes. The .fft file is 8192 such records, and the noise
    // is 32768 stereo 16-bit frames after the 44-byte header.
    EXPECT_EQ(fs::file_size(file(".vec")), 524288u);
    EXPECT_EQ(fs::file_size(file(".fft")), 131072u);
    EXPECT_EQ(fs::file_size(file(".wav")), 44u + 131072u);
    // The header is the template's.
    const auto wav = test::readFile(file(".wav"));
    const auto templ = test::readFile(temp.root().source() / "(silence32k).wav");
    // Only the first 44 bytes are compared, because the sample data after the header is the
    // generated noise.
    EXPECT_TRUE(std::equal(wav.begin(), wav.begin() + 44, templ.begin()));
    // The saved portacles are the pictures left on the surfaces.
    EXPECT_EQ(loadBmp(file(" (p).bmp")), state.picture[2]);
    EXPECT_EQ(loadBmp(file(" (q).bmp")), state.picture[5]);
    // Surfaces 1 to 6 end up shown and surface 7 hidden.
    for (int k = 1; k <= 6; ++k) EXPECT_TRUE(shown[k]) << k;
    EXPECT_FALSE(shown[7]);
    EXPECT_EQ(state.picture[2].drawMode(), DrawMode::Copy);
    EXPECT_EQ(state.picture[5].drawMode(), DrawMode::Copy);
    EXPECT_TRUE(messages.empty());
}

TEST_F(WaveAnalysis, AnImpulseHasAFlatSpectrumAndSilentNoise) {
    std::vector<std::int16_t> samples(100, 0);
    // With one non-zero sample, every frequency has the same magnitude and zero phase. Every
    // stored record comes out as exactly {1, 0}, not 5000, so the stored spectrum is scaled.
    samples[0] = 5000;
    analyse("click.wav", test::voiceFile(samples));
    const Spectrum vec = readSpectrum(file(".vec"));
    ASSERT_EQ(vec.records.size(), 32768u);
    for (const Complex& c : vec.records) ASSERT_EQ(c, (Complex{1.0, 0.0}));
    // Every magnitude equals the peak, so the noise has no amplitude: both channels silent, reported.
    const auto [a, b] = readNoise(file(".wav"));
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](auto v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](auto v) { return v == 0; }));
    ASSERT_EQ(messages.size(), 1u);
    // The one message names the recording whose noise came out silent.
    EXPECT_NE(messages[0].find("click"), std::string::npos);
}

TEST_F(WaveAnalysis, LongRecordingsFoldIntoOnePeriod) {
    // 32768 + m samples: the last m add onto the first m of the fold.
    const std::size_t m = 5000;
    auto longer = test::sineSamples(32768 + m, 77, 32768, 6000);
    // The tail is replaced with a ramp unrelated to the sine, so folding it in visibly changes the
    // first m samples.
    for (std::size_t i = 32768; i < longer.size(); ++i) longer[i] = static_cast<std::int16_t>(i % 997);
    std::vector<std::int16_t> folded(longer.begin(), longer.begin() + 32768);
    // Sample 32768 + i is added onto sample i. The sums stay within int16: at most 6000 + 996.
    for (std::size_t i = 0; i < m; ++i) folded[i] = static_cast<std::int16_t>(folded[i] + longer[32768 + i]);

    analyse("long.wav", test::voiceFile(longer));
    const auto longVec = test::readFile(file(".vec"));
    analyse("folded.wav", test::voiceFile(folded));
    // The long recording and its hand-folded equivalent must give byte-identical spectra.
    EXPECT_EQ(test::readFile(file(".vec")), longVec);
}

TEST_F(WaveAnalysis, AWholeBinSinePeaksAtItsTwoMirrorRecords) {
    for (int f : {1, 440, 16383}) {
        analyse("sine.wav", test::voiceFile(test::sineSamples(32768, f, 32768, 20000)));
        const Spectrum vec = readSpectrum(file(".vec"));
        const std::size_t first = vec.largest();
        const std::size_t second = vec.largest(first);
        // Records are numbered from 1, so bin f is record f + 1 and its mirror bin 32768 − f is
        // record 32769 − f. For f = 440, that gives records 441 and 32329.
        EXPECT_EQ(std::min(first, second), static_cast<std::size_t>(f + 1)) << f;
        EXPECT_EQ(std::max(first, second), static_cast<std::size_t>(32769 - f)) << f;
    }
}

TEST_F(WaveAnalysis, PhoneSpectrumHasNoConstantPart) {
    std::vector<std::uint8_t> bytes(3000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(std::nearbyint(170 + 60 * std::sin(i * 0.3)));
    analyse("phone.wav", test::phoneFile(bytes));
    const Spectrum vec = readSpectrum(file(".vec"));
    // Record 1 is 0 Hz; it is exactly zero, so the constant part was removed before the transform.
    EXPECT_EQ(vec.records[0], (Complex{0.0, 0.0}));
    EXPECT_GT(vec.magnitude(2), 0.0);
    // The bytes sit well above the mid-point, yet the reduced signal is rebuilt from the spectrum
    // without its mean: only rounding remains at 0 Hz.
    const Spectrum fft = readSpectrum(file(".fft"));
    EXPECT_LT(fft.magnitude(1), 2.0);
    EXPECT_GT(fft.largest(), 1u);
}

TEST_F(WaveAnalysis, NoiseSpansTheFullRangeAndChangesFromRunToRun) {
    const auto recording = test::voiceFile(test::sineSamples(50000, 1234.5, 32768, 12000));
    analyse("Again.wav", recording);
    const auto vec1 = test::readFile(file(".vec"));
    const auto fft1 = test::readFile(file(".fft"));
    const auto p1 = test::readFile(file(" (p).bmp"));
    const auto q1 = test::readFile(file(" (q).bmp"));
    const auto [a1, b1] = readNoise(file(".wav"));
    for (const auto* channel : {&a1, &b1}) {
        // Both channels reach exactly ±32000, so the noise is scaled to that peak.
        EXPECT_EQ(*std::max_element(channel->begin(), channel->end()), 32000);
        EXPECT_EQ(*std::min_element(channel->begin(), channel->end()), -32000);
    }

    // An extra file in the voicing folder must not survive the second run.
    test::writeFile(file(" (a).png"), {1, 2});
    analyse("Again.wav", recording);
    EXPECT_EQ(test::readFile(file(".vec")), vec1);
    EXPECT_EQ(test::readFile(file(".fft")), fft1);
    EXPECT_EQ(test::readFile(file(" (p).bmp")), p1);
    EXPECT_EQ(test::readFile(file(" (q).bmp")), q1);
    const auto [a2, b2] = readNoise(file(".wav"));
    // The spectra and portacles repeat exactly while the noise differs, so only the noise depends
    // on the random draws.
    EXPECT_NE(a1, a2);
    EXPECT_NE(b1, b2);

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(state.voicingFolder()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Again (p).bmp", "Again (q).bmp", "Again.fft", "Again.vec",
                                               "Again.wav"}));
}

TEST_F(WaveAnalysis, PortaclesKeepColumnAndRowZeroBlack) {
    // A rich recording so that points reach the edges of the disc.
    std::vector<std::int16_t> samples(32768);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>((i * 7919 % 2003) * 13 - 13000 + (i % 3 == 0 ? 9000 : 0));
    analyse("rich.wav", test::voiceFile(samples));
    for (int surface : {2, 5}) {
        const Bitmap& b = state.picture[surface];
        ASSERT_EQ(b.width(), 256);
        ASSERT_EQ(b.height(), 256);
        int lit = 0;
        for (int i = 0; i < 256; ++i) {
            // Both pixel(0, i) and pixel(i, 0) are checked, so the first row and the first column
            // stay black whichever argument is x.
            EXPECT_EQ(b.pixel(0, i), 0u) << surface << " row " << i;
            EXPECT_EQ(b.pixel(i, 0), 0u) << surface << " column " << i;
        }
        for (Colour c : b.pixels()) lit += c != 0;
        // More than 10 lit pixels makes sure an all-black picture cannot pass the edge checks.
        EXPECT_GT(lit, 10) << surface;
    }
    // The magnitude portacle is grey only.
    for (Colour c : state.picture[2].pixels()) ASSERT_TRUE(redOf(c) == greenOf(c) && greenOf(c) == blueOf(c));
}

TEST_F(WaveAnalysis, StartsFromBlackEvenAfterASurfaceWasLeftInMergeMode) {
    const auto recording = test::voiceFile(test::sineSamples(32768, 50, 32768, 8000));
    analyse("m.wav", recording);
    const Bitmap first = state.picture[2];
    state.picture[2].setDrawMode(DrawMode::Merge);
    // Merge mode plus a near-black fill would leave marks if the next run drew onto the surface
    // without resetting its mode and clearing it.
    state.picture[2].fillBox(0, 0, 255, 255, rgb(1, 1, 1));
    WaveMap(state, hooks);
    EXPECT_EQ(state.picture[2], first);
}

TEST_F(WaveAnalysis, RefusesSilentAndEmptyRecordingsWithoutTouchingTheDisk) {
    struct Case {
        const char* file;
        std::vector<std::uint8_t> bytes;
    };
    auto noData = test::voiceFile({100, 200});
    // The uppercase id replaces the "data" chunk id at byte 36 of the canonical header. Chunk ids
    // are case-sensitive, so the file has no data chunk.
    std::copy_n("DATA", 4, noData.begin() + 36);
    const Case cases[] = {
        {"Old.wav", test::voiceFile(std::vector<std::int16_t>(40000, 0))},
        {"Old.wav", test::phoneFile(std::vector<std::uint8_t>(500, 128))},
        {"Old.wav", test::voiceFile({})},
        {"Old.wav", test::phoneFile({})},
        {"Old.wav", noData},
    };
    fs::create_directories(temp.root().matrices() / "Old");
    test::writeFile(temp.root().matrices() / "Old" / "Old.vec", {1, 2, 3});
    for (const Case& c : cases) {
        place(c.file, c.bytes);
        // checkWaveFile accepts each case, so the refusal comes from WaveMap itself.
        ASSERT_NE(state.waveKind, WaveKind::Empty);
        try {
            WaveMap(state, hooks);
            ADD_FAILURE() << "not refused";
        } catch (const ProcessingError& error) {
            EXPECT_NE(std::string(error.what()).find("Old.wav"), std::string::npos) << error.what();
        }
        EXPECT_EQ(test::readFile(temp.root().matrices() / "Old" / "Old.vec"),
                  (std::vector<std::uint8_t>{1, 2, 3}));
        // Exactly one entry, Old.vec, remains, so a refused run creates no staging folder or other
        // file in the old voicing.
        EXPECT_EQ(
            std::distance(fs::directory_iterator(temp.root().matrices() / "Old"), fs::directory_iterator()),
            1);
    }
}

TEST_F(WaveAnalysis, RefusesAnEmptyVoicingName) {
    test::writeFile(temp.root().matrices() / "keep.txt", {1});
    // "....wav" gives the name checked here; the stage must refuse it before creating anything.
    place("....wav", test::voiceFile({1, 2, 3}));
    EXPECT_THROW(WaveMap(state, hooks), ProcessingError);
    // directory_iterator lists hidden entries too, so even a hidden staging folder would raise the
    // count above 1.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.root().matrices()), fs::directory_iterator()), 1);
}
