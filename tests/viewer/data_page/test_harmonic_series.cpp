/*
 * Checks the fixed-width harmonic series file, its window caption and its UTF-8 window lines. The
 * file has three header lines, a row for each divisor n > 1 of the root bin (f÷n, largest n
 * first), the root, then multiples fx2 up to fx128 while they stay within bin 16383. Frequencies
 * print with six decimals, halves rounded to even.
 */
#include "data_page_fixture.h"
#include "quenmoor/viewer/data_page/data_page.h"
#include "quenmoor/viewer/data_page/harmonic_series.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenmoor {
namespace {

using quenmoor::test::spectrumWith;

// Bin 1 at the peak (phase 0), the root bin 12 at half of it (3 + 4i, phase 36), bin 24 a tenth
// (negative real, phase 270); every other bin silent.
DerivedSpectra fixture() {
    return deriveBins(spectrumWith({{2, {0, 10}}, {13, {3, 4}}, {25, {-1, 0}}}));
}

// Splits on CR LF; a tail with no CR LF fails the test and is dropped.
std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> rows;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
        if (end == std::string::npos) break;
        rows.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return rows;
}

// The seven-byte ratio label of each row after the three header lines.
std::vector<std::string> ratiosOf(const std::vector<std::string>& rows) {
    std::vector<std::string> ratios;
    for (std::size_t i = 3; i < rows.size(); ++i) ratios.push_back(rows[i].substr(0, 7));
    return ratios;
}

TEST(Harmonics, RowsOfRoot12ByteForByte) {
    const std::vector<std::string> rows = linesOf(harmonicsFileBytes(fixture(), 12));
    ASSERT_EQ(rows.size(), 3u + 5 + 128);
    for (const std::string& row : rows) EXPECT_EQ(row.size(), 84u) << row;
    EXPECT_EQ(rows[0], kHarmonicsHeader[0]);
    EXPECT_EQ(rows[2], kHarmonicsHeader[2]);
    // Bin 1: twice the root's magnitude, the tie 0.9765625 rounds to the even 0.976562.
    EXPECT_EQ(rows[3],
              "f\xF7"
              "12       0.976562Hz    200.000000%     54\xB0    100.000000%      0\xB0    +  0%   +100%");
    // Bin 2, silent: 0 shares rather than 0 / 0.
    EXPECT_EQ(rows[4],
              "f\xF7"
              "6        1.953125Hz      0.000000%     99\xB0      0.000000%     45\xB0    +  0%   +  0%");
    // Bin 3: the tie 2.9296875 rounds up to the even 2.929688.
    EXPECT_EQ(rows[5].substr(7, 12), "    2.929688");
    // The first phase column shifts each phase by what brings the root to 90, here +54: bin 1
    // reads 0→54, silent bin 2 45→99, bin 24 270→324. The last two columns split the bin into
    // shares of |re| + |im|: 3/7 ≈ 43 %, 4/7 ≈ 57 %.
    EXPECT_EQ(rows[8],
              "Root ->   11.718750Hz    100.000000%     90\xB0     50.000000%     36\xB0    + 43%   + 57%");
    EXPECT_EQ(rows[9],
              "fx2       23.437500Hz     20.000000%    324\xB0     10.000000%    270\xB0    -100%   +  0%");
    // fx128 is bin 1536, and 1536 × 0.9765625 = 1500 Hz.
    EXPECT_EQ(rows.back().substr(0, 19), "fx128   1500.000000");
}

TEST(Harmonics, WhichBinsARootLists) {
    const DerivedSpectra d = fixture();
    const std::vector<std::string> root12 = ratiosOf(linesOf(harmonicsFileBytes(d, 12)));
    const std::vector<std::string> head12 = {"f\xF7"
                                             "12   ",
                                             "f\xF7"
                                             "6    ",
                                             "f\xF7"
                                             "4    ",
                                             "f\xF7"
                                             "3    ",
                                             "f\xF7"
                                             "2    ",
                                             "Root ->",
                                             "fx2    "};
    EXPECT_EQ(std::vector<std::string>(root12.begin(), root12.begin() + 7), head12);

    struct Case {
        int root;
        std::size_t rows;
        const char* first;
        const char* last;
    };
    // Root 128 has seven divisors above 1; root 200 has eleven, and 200 × 81 = 16200 is its last
    // multiple within 16383.
    const Case cases[] = {
        {1, 128, "Root ->", "fx128  "},
        {128, 7 + 127,
         "f\xF7"
         "128  ",
         "fx127  "}, // bin 16384 is beyond the table
        {200, 11 + 81,
         "f\xF7"
         "200  ",
         "fx81   "},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> ratios = ratiosOf(linesOf(harmonicsFileBytes(d, c.root)));
        ASSERT_FALSE(ratios.empty());
        EXPECT_EQ(ratios.size(), c.rows) << c.root;
        EXPECT_EQ(ratios.front(), c.first) << c.root;
        EXPECT_EQ(ratios.back(), c.last) << c.root;
    }
}

TEST(Harmonics, AValueWiderThanItsFieldKeepsItsRightmostCharacters) {
    const DerivedSpectra d = deriveBins(spectrumWith({{3, {1, 0}}, {5, {12.34567891, 0}}}));
    const std::vector<std::string> rows = linesOf(harmonicsFileBytes(d, 2));
    ASSERT_EQ(rows.size(), 3u + 1 + 128);
    // Bin 4 is 1234.567891 % of the root, eleven characters in a ten-character field, so the
    // leading 1 is cut.
    EXPECT_EQ(rows[5].substr(0, 35), "fx2        3.906250Hz    234.567891");
}

TEST(Harmonics, ASilentRootOrVoicingShowsZerosNotNaN) {
    for (const DerivedSpectra& d : {fixture(), deriveBins(spectrumWith({{1, {3, 3}}}))}) {
        const std::string bytes = harmonicsFileBytes(d, 7);
        EXPECT_EQ(bytes.find("nan"), std::string::npos);
        EXPECT_EQ(bytes.find("NaN"), std::string::npos);
        EXPECT_EQ(bytes.find("Inf"), std::string::npos);
        // Root bin 7 is silent in both: 6.8359375 Hz prints as 6.835938, its shares are 0, and its
        // own phase 45 is shifted to 90.
        EXPECT_NE(
            bytes.find(
                "Root ->    6.835938Hz      0.000000%     90\xB0      0.000000%     45\xB0    +  0%   +  0%"),
            std::string::npos);
    }
}

TEST(Harmonics, CaptionOfTheWindow) {
    EXPECT_EQ(harmonicsCaption(2000), " Harmonic Series for 1953.125000Hz");
    EXPECT_EQ(harmonicsCaption(1), " Harmonic Series for 0.976562Hz");
    // The root's note follows, at the reference pitch.
    EXPECT_EQ(harmonicsCaption(450, 440), " Harmonic Series for 439.453125Hz \u00B7 A4 \u22122.2 \u00A2");
    EXPECT_EQ(harmonicsCaption(450, 415), " Harmonic Series for 439.453125Hz \u00B7 A#4 \u22120.9 \u00A2");
    EXPECT_EQ(harmonicsCaption(0, 440), " Harmonic Series for 0.000000Hz");
}

TEST(Harmonics, TheWindowShowsTheFileLinesInUtf8) {
    const std::vector<std::string> lines = harmonicsWindowLines(harmonicsFileBytes(fixture(), 12));
    // 3 + 5 + 128 lines, with no empty line after the final CR LF.
    ASSERT_EQ(lines.size(), 136u);
    EXPECT_EQ(lines[3].substr(0, 4), "f\xC3\xB7"
                                     "1");
    EXPECT_NE(lines[8].find("90\xC2\xB0"), std::string::npos);
    // A last line without CR LF is kept; byte 0x80 becomes three bytes and 0x81 becomes U+FFFD.
    EXPECT_EQ(harmonicsWindowLines("a\x80\x81\r\nb"),
              (std::vector<std::string>{"a\xE2\x82\xAC\xEF\xBF\xBD", "b"}));
}

} // namespace
} // namespace quenmoor
