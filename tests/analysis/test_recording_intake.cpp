// Which recordings are accepted, how their samples are read and how a voicing is named.

#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/platform/files.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace fs = std::filesystem;
using namespace quenmoor;
using quenmoor::test::TempFolder;
using quenmoor::test::TempRoot;

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

void append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

std::vector<std::uint8_t> le32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

fs::path written(const TempFolder& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path path = folder.path() / name;
    test::writeFile(path, bytes);
    return path;
}

} // namespace

TEST(CheckWaveFile, JudgesTheFormatFields) {
    struct Case {
        int channels, rate, bits;
        WaveKind kind;
    };
    const Case cases[] = {
        {1, 32000, 16, WaveKind::Voice}, {1, 6000, 8, WaveKind::Phone},  {2, 32000, 16, WaveKind::Empty},
        {1, 44100, 16, WaveKind::Empty}, {1, 6000, 16, WaveKind::Empty}, {1, 32000, 8, WaveKind::Empty},
        {2, 6000, 8, WaveKind::Empty},   {0, 0, 0, WaveKind::Empty},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const auto path = written(folder, "r.wav", test::waveFile(c.channels, c.rate, c.bits, {1, 2, 3, 4}));
        EXPECT_EQ(checkWaveFile(path), c.kind) << c.channels << " " << c.rate << " " << c.bits;
    }
}

TEST(CheckWaveFile, FieldsTheFileIsTooShortForReadZero) {
    TempFolder folder;
    const auto voice = test::voiceFile({1, 2, 3});
    // Cut inside each field in turn, and a file ending just before the bits field is complete.
    for (std::size_t size : {0u, 10u, 23u, 25u, 30u, 35u}) {
        const auto path = written(folder, "short.wav", {voice.begin(), voice.begin() + size});
        EXPECT_EQ(checkWaveFile(path), WaveKind::Empty) << size;
    }
    // 36 bytes hold all three fields.
    EXPECT_EQ(checkWaveFile(written(folder, "short.wav", {voice.begin(), voice.begin() + 36})),
              WaveKind::Voice);
}

TEST(CheckWaveFile, ReadsFixedOffsetsWhereverTheRealFormatLies) {
    TempFolder folder;
    // A real "voice" format pushed back by a 12-byte chunk between "WAVE" and "fmt ": the bytes at
    // 22, 24 and 34 are then the inserted chunk's and the format fields are not seen.
    auto header = test::voiceFile({5, 6});
    std::vector<std::uint8_t> shifted(header.begin(), header.begin() + 12);
    append(shifted, bytesOf("junk"));
    append(shifted, le32(4));
    append(shifted, {0, 0, 0, 0});
    shifted.insert(shifted.end(), header.begin() + 12, header.end());
    EXPECT_EQ(checkWaveFile(written(folder, "shifted.wav", shifted)), WaveKind::Empty);

    // An inserted chunk whose bytes happen to sit where the fields are read is judged by them.
    auto fake = test::waveFile(2, 44100, 24, {0, 0});
    const auto voiceHeader = test::waveFile(1, 32000, 16, {});
    std::copy(voiceHeader.begin() + 22, voiceHeader.begin() + 36, fake.begin() + 22);
    EXPECT_EQ(checkWaveFile(written(folder, "fake.wav", fake)), WaveKind::Voice);
}

TEST(CheckWaveFile, AMissingFileIsAnErrorNotARejection) {
    TempFolder folder;
    EXPECT_THROW(checkWaveFile(folder.path() / "gone.wav"), FileError);
}

TEST(VoicingName, DropsTheExtensionAndTheReservedCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"Low C, take.2.wav", "Low C take2"},
        {"Take 1.wav", "Take 1"},
        {"x.y.z.wav", "xyz"},
        {"a\\b/c:d*e?f<g>h|i,j.k.wav", "abcdefghijk"},
        {"Upper.WAV", "Upper"},
        {"  spaced  .wav", "  spaced  "},
        {"Grüße.wav", "Grüße"},
        {".wav", ""},
        {"....wav", ""},
        {"wav", ""},
        {"", ""},
    };
    for (const auto& [file, name] : cases) EXPECT_EQ(voicingNameOf(file), name) << file;
}

TEST(ReadVoiceSamples, VoiceSamplesAreReadUnchanged) {
    TempFolder folder;
    const std::vector<std::int16_t> samples{0, 1, -1, 32767, -32768, 12345};
    EXPECT_EQ(ReadVoiceSamples(written(folder, "v.wav", test::voiceFile(samples)), WaveKind::Voice), samples);
}

TEST(ReadVoiceSamples, AnOddLastByteIsIgnored) {
    TempFolder folder;
    const std::vector<std::uint8_t> data{1, 0, 2, 0, 3, 0, 0xFF, 0xFF, 7};
    EXPECT_EQ(ReadVoiceSamples(written(folder, "v.wav", test::waveFile(1, 32000, 16, data)), WaveKind::Voice),
              (std::vector<std::int16_t>{1, 2, 3, -1}));
}

TEST(ReadVoiceSamples, TheFirstDataAnywhereIsTaken) {
    TempFolder folder;
    // A LIST chunk before the data chunk whose text holds "data" followed by a size of 2: the two
    // bytes after that size, "da" of the real chunk's tag, become the one sample.
    auto bytes = test::voiceFile({});
    bytes.resize(36);
    append(bytes, bytesOf("LIST"));
    append(bytes, le32(12));
    append(bytes, bytesOf("INFOdata"));
    append(bytes, le32(2));
    append(bytes, bytesOf("data"));
    append(bytes, le32(4));
    append(bytes, {1, 0, 2, 0});
    EXPECT_EQ(ReadVoiceSamples(written(folder, "list.wav", bytes), WaveKind::Voice),
              (std::vector<std::int16_t>{static_cast<std::int16_t>('d' | ('a' << 8))}));
}

TEST(ReadVoiceSamples, ReadingStopsAtTheEndOfTheFile) {
    TempFolder folder;
    // A declared size far past the end reads only what the file holds.
    auto bytes = test::waveFile(1, 32000, 16, {1, 0, 2, 0, 3});
    std::copy_n(le32(0xFFFFFFF0u).begin(), 4, bytes.begin() + 40);
    EXPECT_EQ(ReadVoiceSamples(written(folder, "long.wav", bytes), WaveKind::Voice),
              (std::vector<std::int16_t>{1, 2}));

    auto phone = test::phoneFile({255, 1});
    std::copy_n(le32(1000000).begin(), 4, phone.begin() + 40);
    EXPECT_EQ(ReadVoiceSamples(written(folder, "long.wav", phone), WaveKind::Phone).size(), 10u);

    // No "data" at all, "data" as the last four bytes, and a size field cut short: no samples.
    auto noData = test::voiceFile({1, 2, 3});
    std::copy_n("DATA", 4, noData.begin() + 36);
    EXPECT_TRUE(ReadVoiceSamples(written(folder, "none.wav", noData), WaveKind::Voice).empty());
    auto tagAtEnd = test::voiceFile({});
    tagAtEnd.resize(40);
    EXPECT_TRUE(ReadVoiceSamples(written(folder, "end.wav", tagAtEnd), WaveKind::Voice).empty());
    tagAtEnd.push_back(9);
    tagAtEnd.push_back(0);
    EXPECT_TRUE(ReadVoiceSamples(written(folder, "end.wav", tagAtEnd), WaveKind::Phone).empty());
    EXPECT_TRUE(ReadVoiceSamples(written(folder, "empty.wav", {}), WaveKind::Voice).empty());
}

TEST(ReadVoiceSamples, PhoneLengthsBecome32000Hz) {
    TempFolder folder;
    const std::pair<std::size_t, std::size_t> cases[] = {{1, 5}, {3, 16}, {4, 21}, {6000, 32000}};
    for (const auto& [bytes, samples] : cases) {
        std::vector<std::uint8_t> data(bytes);
        for (std::size_t i = 0; i < bytes; ++i) data[i] = static_cast<std::uint8_t>(i * 37);
        EXPECT_EQ(ReadVoiceSamples(written(folder, "p.wav", test::phoneFile(data)), WaveKind::Phone).size(),
                  samples)
            << bytes;
    }
}

TEST(ReadVoiceSamples, PhoneIsScaledInterpolatedAndDecimated) {
    TempFolder folder;
    // Peak 127 scales to ±32000; the halved interpolation runs toward 0 after the last byte.
    EXPECT_EQ(ReadVoiceSamples(written(folder, "p.wav", test::phoneFile({255, 128, 1})), WaveKind::Phone),
              (std::vector<std::int16_t>{16000, 13000, 10000, 7000, 4000, 1000, -2000, -5000, -8000, -11000,
                                         -14000, -15000, -12000, -9000, -6000, -3000}));
    // Every step is single precision: in double, samples 3 and 4 would come out 999 and -4001.
    EXPECT_EQ(ReadVoiceSamples(written(folder, "p.wav", test::phoneFile({131, 126, 128})), WaveKind::Phone),
              (std::vector<std::int16_t>{16000, 11000, 6000, 1000, -4000, -9000, -9334, -7334, -5334, -3334,
                                         -1334, 0, 0, 0, 0, 0}));
}

TEST(ReadVoiceSamples, AlternatingFullScalePhoneStaysWithinHalfScale) {
    TempFolder folder;
    std::vector<std::uint8_t> data(600);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = i % 2 ? 255 : 0;
    const auto samples = ReadVoiceSamples(written(folder, "p.wav", test::phoneFile(data)), WaveKind::Phone);
    ASSERT_EQ(samples.size(), 3200u);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    // 0 is the peak (-128 → -32000), halved to -16000; 255 gives 31750, at most 15875.
    EXPECT_EQ(*low, -16000);
    EXPECT_LE(*high, 16000);
}

TEST(ReadVoiceSamples, SilentPhoneConvertsToSilence) {
    TempFolder folder;
    const auto samples = ReadVoiceSamples(
        written(folder, "p.wav", test::phoneFile(std::vector<std::uint8_t>(30, 128))), WaveKind::Phone);
    EXPECT_EQ(samples, std::vector<std::int16_t>(160, 0));
}

TEST(ReadVoiceSamples, RandomBytesNeverReadPastTheEnd) {
    TempFolder folder;
    std::mt19937 generator(7);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> bytes(generator() % 120);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(generator());
        // Now and then a "data" tag with a random size somewhere inside.
        if (round % 3 == 0 && bytes.size() >= 8) {
            const std::size_t at = generator() % (bytes.size() - 3);
            std::copy_n("data", 4, bytes.begin() + at);
        }
        const auto path = written(folder, "noise.wav", bytes);
        EXPECT_NO_THROW(checkWaveFile(path));
        const auto voice = ReadVoiceSamples(path, WaveKind::Voice);
        const auto phone = ReadVoiceSamples(path, WaveKind::Phone);
        EXPECT_LE(voice.size(), bytes.size() / 2);
        EXPECT_LE(phone.size(), bytes.size() * 16 / 3);
    }
}

namespace {

// The whole-file conversion of a "phone" recording, step by step as described: the reference the
// block-wise reading must match to the bit.
std::vector<std::int16_t> phoneReference(const std::vector<std::uint8_t>& data) {
    const std::size_t c = data.size();
    std::vector<float> v(c + 1, 0.0f);
    float peak = 0.0f;
    for (std::size_t i = 0; i < c; ++i) {
        v[i] = static_cast<float>(static_cast<int>(data[i]) - 128);
        if (std::fabs(v[i]) > peak) peak = std::fabs(v[i]);
    }
    for (std::size_t i = 0; i < c; ++i) v[i] = v[i] / peak * 32000.0f;
    const auto u = [&](std::size_t at) {
        const std::size_t i = at / 16;
        const float k = static_cast<float>(at % 16);
        return (k / 16.0f * v[i + 1] + (16.0f - k) / 16.0f * v[i]) / 2.0f;
    };
    std::vector<std::int16_t> samples(16 * c / 3);
    for (std::size_t j = 0; j < samples.size(); ++j)
        samples[j] = static_cast<std::int16_t>(std::floor(u(3 * j)));
    return samples;
}

std::vector<std::uint8_t> randomBytes(std::size_t n, unsigned seed) {
    std::vector<std::uint8_t> bytes(n);
    std::mt19937 generator(seed);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(generator());
    return bytes;
}

} // namespace

// Recordings are read a block at a time; lengths around and across the block size, and a "data"
// tag lying across a block boundary, read exactly as the whole file would.
TEST(ReadVoiceSamples, LongRecordingsReadAsTheWholeFileWould) {
    TempFolder folder;
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    for (std::size_t length : {kBlock - 1, kBlock, kBlock + 1, 3 * kBlock + 7}) {
        const auto data = randomBytes(length, static_cast<unsigned>(length));
        const auto phone = written(folder, "p.wav", test::phoneFile(data));
        EXPECT_EQ(ReadVoiceSamples(phone, WaveKind::Phone), phoneReference(data)) << length;

        const auto voice = written(folder, "v.wav", test::waveFile(1, 32000, 16, data));
        std::vector<std::int16_t> expected(length / 2);
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] = static_cast<std::int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        EXPECT_EQ(ReadVoiceSamples(voice, WaveKind::Voice), expected) << length;

        const FoldedRecording fold = foldRecording(voice, WaveKind::Voice, 32768);
        std::vector<double> sums(32768, 0.0);
        for (std::size_t i = 0; i < expected.size(); ++i) sums[i % 32768] += expected[i];
        EXPECT_EQ(fold.samples, expected.size());
        EXPECT_EQ(fold.sums, sums) << length;
    }

    // A chunk before "data" long enough to put the tag across the first block boundary.
    auto bytes = test::waveFile(1, 32000, 16, {1, 0, 2, 0});
    std::vector<std::uint8_t> filler(kBlock - 2 - 36 - 8, 'x');
    std::vector<std::uint8_t> chunk = {'L', 'I', 'S', 'T', 0, 0, 0, 0};
    writeLE32(&chunk[4], static_cast<std::uint32_t>(filler.size()));
    chunk.insert(chunk.end(), filler.begin(), filler.end());
    bytes.insert(bytes.begin() + 36, chunk.begin(), chunk.end());
    EXPECT_EQ(ReadVoiceSamples(written(folder, "across.wav", bytes), WaveKind::Voice),
              (std::vector<std::int16_t>{1, 2}));
}
