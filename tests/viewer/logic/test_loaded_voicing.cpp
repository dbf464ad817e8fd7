// The loaded voicing's pieces: the figures of merit and their captions, and reading a voicing's
// spectrum and noise-file rate from files that may be short or missing.

#include "quenmoor/viewer/loaded_voicing.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <limits>

#include <cstring>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

// A loaded spectrum (positions 0..32768) holding only the given positions.
std::vector<Complex> spectrumWith(const std::map<int, Complex>& values) {
    // Positions not named in values keep the vector's default Complex value, which the silence
    // case expects to caption as 0; each key must lie in 0..kVoicingSpectrumRecords, since the
    // index is used as given.
    std::vector<Complex> spectrum(kVoicingSpectrumRecords + 1);
    for (const auto& [k, value] : values) spectrum[static_cast<std::size_t>(k)] = value;
    return spectrum;
}

// Lays each record out as 16 bytes, the real part's 8 raw bytes and then the imaginary part's, in
// the host's own double layout and byte order, which is the record form fed to readVoicingSpectrum
// below.
std::vector<std::uint8_t> vecBytes(const std::vector<Complex>& records) {
    std::vector<std::uint8_t> bytes(records.size() * 16);
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::memcpy(bytes.data() + 16 * i, &records[i].re, 8);
        std::memcpy(bytes.data() + 16 * i + 8, &records[i].im, 8);
    }
    return bytes;
}

} // namespace

// Every expected caption agrees with each figure being the sum of absolute parts at positions 1
// and up divided by the largest absolute part, and the norm being both figures added: in the first
// case 3/2 = 1.5 and 4/3 = 1.333..., norm 2.833; a part that is zero everywhere gives 0 rather
// than a division by zero.
TEST(FiguresOfMerit, CaptionsTruncateToThousandthsAndCountAZeroPartAsZero) {
    struct Case {
        const char* what;
        std::map<int, Complex> values;
        const char* ratio;
        const char* norm;
    };
    const std::vector<Case> cases = {
        {"signs and 0 Hz count", {{1, {2, 3}}, {2, {-1, 0}}, {3, {0, -1}}}, "1.5r:1.333i", "2.833"},
        // 1 + 1 + .4999 and 1 + 1 + 1 + .0004: cut, never rounded.
        {"truncation", {{1, {1, 1}}, {2, {1, 1}}, {3, {0.4999, 1}}, {4, {0, 0.0004}}}, "2.499r:3i", "5.5"},
        {"position 0 is left out", {{0, {1000, 1000}}, {5, {4, -8}}}, "1r:1i", "2"},
        {"real parts all zero", {{1, {0, 4}}, {2, {0, -2}}}, "0r:1.5i", "1.5"},
        {"imaginary parts all zero", {{7, {-3, 0}}}, "1r:0i", "1"},
        {"silence", {}, "0r:0i", "0"},
    };
    for (const Case& c : cases) {
        const FiguresOfMerit figures = figuresOfMerit(spectrumWith(c.values));
        EXPECT_EQ(ratioCaption(figures), c.ratio) << c.what;
        EXPECT_EQ(normCaption(figures), c.norm) << c.what;
    }

    // Position 0 is skipped, so only 32768 positions count: 16384/0.5 = 32768 and 8192/0.25 =
    // 32768, norm 65536.
    std::vector<Complex> full(kVoicingSpectrumRecords + 1, Complex{-0.5, 0.25});
    const FiguresOfMerit flat = figuresOfMerit(full);
    EXPECT_EQ(ratioCaption(flat), "32768r:32768i");
    EXPECT_EQ(normCaption(flat), "65536");
    // Rounding would give 1; cutting gives .999, and a value below 1 loses its leading zero.
    EXPECT_EQ(thousandthsText(0.9999), ".999");
}

TEST(VoicingFiles, AShortSpectrumReadsAsZeroBeyondItsEndAndAMissingOneIsNotCreated) {
    test::TempFolder folder;
    const fs::path vec = folder.path() / "v.vec";
    auto bytes = vecBytes({{1.5, -2}, {0, 3}, {-7, 0.125}});
    // resize fills with zero bytes, so the file ends in 9 bytes, less than one 16-byte record,
    // which is dropped rather than read.
    bytes.resize(bytes.size() + 9); // half a record more
    test::writeFile(vec, bytes);

    // Record n of the file lands at position n + 1, so position 0 and each position past the last
    // record read as zero.
    const SpectrumReading reading = readVoicingSpectrum(vec);
    EXPECT_FALSE(reading.missing);
    EXPECT_EQ(reading.recordsRead, 3);
    ASSERT_EQ(reading.spectrum.size(), 32769u);
    EXPECT_EQ(reading.spectrum[0], (Complex{0, 0}));
    EXPECT_EQ(reading.spectrum[1], (Complex{1.5, -2}));
    EXPECT_EQ(reading.spectrum[3], (Complex{-7, 0.125}));
    EXPECT_EQ(reading.spectrum[4], (Complex{0, 0}));

    // A missing file still yields a full-size spectrum, flagged as missing, and reading it must
    // not create it.
    const SpectrumReading none = readVoicingSpectrum(folder.path() / "missing.vec");
    EXPECT_TRUE(none.missing);
    EXPECT_EQ(none.recordsRead, 0);
    EXPECT_EQ(none.spectrum.size(), 32769u);
    EXPECT_FALSE(fs::exists(folder.path() / "missing.vec"));
}

TEST(VoicingFiles, ValuesThatAreNotFiniteReadAsZeroAndTheNoticeNamesTheFileOnce) {
    test::TempFolder folder;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<Complex> values(kVoicingSpectrumRecords, Complex{0.5, 0.25});
    // One part here and two at record 9 make three non-finite parts; each reads as 0 while its
    // finite partner, such as this 1, is kept.
    values[0] = {nan, 1};
    values[9] = {-inf, inf};
    const fs::path whole = folder.path() / "whole.vec";
    test::writeFile(whole, vecBytes(values));
    // Cutting to 100 records keeps records 0 and 9, so the short file holds the same three
    // non-finite parts.
    values.resize(100);
    const fs::path shortOne = folder.path() / "short.vec";
    test::writeFile(shortOne, vecBytes(values));

    for (const fs::path& vec : {whole, shortOne}) {
        SCOPED_TRACE(vec.filename().string());
        const SpectrumReading reading = readVoicingSpectrum(vec);
        EXPECT_EQ(reading.notFinite, 3);
        EXPECT_EQ(reading.spectrum[1], (Complex{0, 1}));
        EXPECT_EQ(reading.spectrum[10], (Complex{0, 0}));
        EXPECT_EQ(reading.spectrum[2], (Complex{0.5, 0.25}));
        const std::string notice = spectrumNotice(vec, reading);
        EXPECT_NE(notice.find("3 parts that are not finite numbers"), std::string::npos) << notice;
        // find equals rfind only when the path appears at most once in the notice.
        EXPECT_EQ(notice.find(vec.string()), notice.rfind(vec.string())) << notice;
    }
    EXPECT_EQ(spectrumNotice(whole, readVoicingSpectrum(whole)),
              "\"" + whole.string() +
                  "\" is damaged: it holds 3 parts that are not finite numbers; they read as 0.");
}

TEST(VoicingFiles, TheDeclaredRateIsZeroWhenTheFieldIsNotThere) {
    test::TempFolder folder;
    const fs::path phone = folder.path() / "phone.wav";
    test::writeFile(phone, test::waveFile(2, 8000, 16, {}));
    EXPECT_EQ(readDeclaredSampleRate(phone), 8000);

    const fs::path cut = folder.path() / "cut.wav";
    auto bytes = test::waveFile(2, 8000, 16, {});
    // In the canonical WAVE header the sample rate fills bytes 24 to 27, so keeping 27 bytes
    // leaves it one byte short and the rate reads as 0.
    bytes.resize(27);
    test::writeFile(cut, bytes);
    EXPECT_EQ(readDeclaredSampleRate(cut), 0);

    // A file that does not exist also gives 0 and is not created by the read.
    EXPECT_EQ(readDeclaredSampleRate(folder.path() / "none.wav"), 0);
    EXPECT_FALSE(fs::exists(folder.path() / "none.wav"));
}
