/*
 * Tests fillChartTables, which sums matrix-image colours over zones of the picture, signed by the
 * spectrum cell under each pixel, and formats the sums as chart texts. It also tests SaveMaps,
 * which writes the matrix images and the chart as bitmaps. The fixture gives each test a voicing
 * folder and built chart tables. Tests fill the matrix colours and the four spectra with chosen
 * constants, then read the value table V and the text table T as (column, line, band). mainColumn
 * maps a channel and a zone to its main column, and the column to its left holds the companion
 * cells. The tests cover zone membership, per-channel sums and totals, texts, order labels,
 * random-data invariants, saving order and file errors.
 */
#include "quenmoor/analysis/matrix_images.h"

#include "../../analysis/src/matrix_chart_tables.h"
#include "quenmoor/analysis/matrix_synthesis.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/platform/files.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>

namespace quenmoor {
namespace {

namespace fs = std::filesystem;

// Pixel counts of zone 0, the whole 256×256 picture, and of zones 1 to 3; the three zones add up
// to 65536 (21853 + 21820 + 21863).
constexpr std::array<double, 4> kZoneSizes = {65536, 21853, 21820, 21863};

// The main column of channel k (0 grey, 1 red, 2 green, 3 blue, 4 totals) and zone z.
int mainColumn(int k, int z) {
    // Grey, zone 0 gives 8×4 + 0 + 2 = 34; red, zone 0 gives 26; totals, zone 3 gives 8. Every
    // channel therefore uses the even columns 2 to 40, with the companion cells one column to the
    // left.
    return 8 * (4 - k) + 2 * z + 2;
}

class MatrixImagesTest : public ::testing::Test {
  protected:
    MatrixImagesTest() {
        program.root = temp.root();
        program.processedVoicing = "Voice One";
        fs::create_directories(state.voicingFolder());
        BuildChartTables(state);
    }

    // Every pixel of image k gets this colour.
    void fillImage(int k, Colour colour) {
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) state.matrixColour(x, y, k) = colour;
    }
    // Spectrum grids run from 1 to 256 on both axes, one ahead of the 0-based pixel coordinates;
    // cell (x + 1, y + 1) lies under pixel (x, y).
    static void fillSpectrum(ComplexGrid& grid, Complex value) {
        for (int j = 1; j <= 256; ++j)
            for (int i = 1; i <= 256; ++i) grid(i, j) = value;
    }
    // Fills pictures 2 and 5 with grey and coloured gradients, for the tests that run LogFFT
    // before saving.
    void drawSyntheticPortacles() {
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const int grey = (x * 3 + y * 5) % 256;
                state.picture[2].setPixel(x, y, rgb(grey, grey, grey));
                state.picture[5].setPixel(x, y, rgb((x * y) % 256, (255 - x) / 2, (y * 7) % 200));
            }
    }

    // References into the state's tables, so that assertions read V(column, line, band) and
    // T(column, line, band).
    ChartTable<double>& V = state.chartValues;
    ChartTable<std::string>& T = state.chartTexts;

    test::TempRoot temp;
    ProgramState program;
    ProcessingState state{program};
};

TEST_F(MatrixImagesTest, ZonesSplitThePictureIntoThreeNearThirds) {
    fillImage(2, rgb(1, 1, 1));
    fillSpectrum(state.magnitudeSpectrum, {1, 0});
    fillChartTables(state);
    for (int z = 0; z < 4; ++z) EXPECT_EQ(V(mainColumn(0, z), 3, 3), kZoneSizes[z]) << z;
    EXPECT_EQ(V(mainColumn(0, 0), 1, 3), 65536);
}

TEST_F(MatrixImagesTest, SinglePixelFallsInItsZoneWithTheSignOfTheCellUnderIt) {
    struct Case {
        int x, y, zone;
    };
    // r = 0; r = 83.38 (on the inner edge); r = 90; r = 118 (outer); r ≈ 181.02 (corner).
    const Case cases[] = {{128, 128, 1}, {128 + 83, 128 + 8, 1}, {128, 38, 2}, {10, 128, 3},
                          {0, 0, 3},     {10, 200, 3},           {200, 10, 3}};
    for (const Case& c : cases) {
        ProgramState p;
        ProcessingState s{p};
        fillSpectrum(s.magnitudeSpectrum, {1, 1});
        s.matrixColour(c.x, c.y, 2) = rgb(50, 50, 50);
        s.matrixColour(c.x, c.y, 3) = rgb(60, 60, 60);
        s.magnitudeSpectrum(c.x + 1, c.y + 1) = {-3, 2};
        fillChartTables(s);
        for (int z = 0; z < 4; ++z) {
            // Zone 0 is the whole picture, so the pixel counts there as well as in its own zone.
            const double inZone = (z == 0 || z == c.zone) ? 1 : 0;
            EXPECT_EQ(s.chartValues(mainColumn(0, z), 3, 3), 50 * inZone) << c.x << "," << c.y << " z" << z;
            EXPECT_EQ(s.chartValues(mainColumn(0, z), 1, 3), -50 * inZone) << c.x << "," << c.y << " z" << z;
            EXPECT_EQ(s.chartValues(mainColumn(0, z), 5, 3), -60 * inZone) << c.x << "," << c.y << " z" << z;
        }
    }
}

// Each image and channel at one level everywhere, each channel's spectrum with one sign pattern:
// every sum is level × sign × zone size.
TEST_F(MatrixImagesTest, SumsLandInTheColumnsOfTheirChannelAndZoneWithTotals) {
    // Levels of the (imaginary, real, complex) images and the spectrum cell, for grey, red, green, blue.
    const double levels[4][3] = {{20, 30, 40}, {1, 4, 7}, {2, 5, 8}, {3, 6, 4}};
    const Complex cells[4] = {{1, -1}, {-1, -1}, {0, 5}, {2, 3}};
    for (int family = 0; family < 3; ++family) {
        // Images 1 to 3 are grey (imaginary, real and complex), and 4 to 6 carry red, green and
        // blue in the matching channels of the same three families.
        const int grey = static_cast<int>(levels[0][family]);
        fillImage(1 + family, rgb(grey, grey, grey));
        fillImage(4 + family, rgb(static_cast<int>(levels[1][family]), static_cast<int>(levels[2][family]),
                                  static_cast<int>(levels[3][family])));
    }
    ComplexGrid* spectra[4] = {&state.magnitudeSpectrum, &state.chromaRedSpectrum, &state.chromaGreenSpectrum,
                               &state.chromaBlueSpectrum};
    for (int k = 0; k < 4; ++k) fillSpectrum(*spectra[k], cells[k]);
    auto sign = [](double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); };

    fillChartTables(state);

    for (int z = 0; z < 4; ++z) {
        const double n = kZoneSizes[z];
        double totals[6] = {};
        for (int k = 0; k < 4; ++k) {
            const int c = mainColumn(k, z);
            // Red, for example: real level 4 with re = −1 gives S_R = −4n; complex level 7 with re
            // = im = −1 gives S_C = +7n.
            const double sr = levels[k][1] * sign(cells[k].re) * n;
            const double sc = levels[k][2] * sign(cells[k].re) * sign(cells[k].im) * n;
            // The six cells are S_R, S_C − S_R and S_C, then the unsigned imaginary, real and
            // complex brightness sums; the complex one sits in the companion column, band 2.
            const double expected[6] = {
                sr, sc - sr, sc, levels[k][0] * n, levels[k][1] * n, levels[k][2] * n};
            const double actual[6] = {V(c, 1, 3), V(c, 4, 3), V(c, 5, 3),
                                      V(c, 3, 1), V(c, 3, 3), V(c - 1, 3, 2)};
            for (int e = 0; e < 6; ++e) {
                EXPECT_EQ(actual[e], expected[e]) << "k" << k << " z" << z << " cell " << e;
                totals[e] += expected[e];
            }
        }
        // The totals column of each zone must hold the sum of the four channel columns in every
        // one of the six cells.
        const int t = mainColumn(4, z);
        const double actual[6] = {V(t, 1, 3), V(t, 4, 3), V(t, 5, 3), V(t, 3, 1), V(t, 3, 3), V(t - 1, 3, 2)};
        for (int e = 0; e < 6; ++e) EXPECT_EQ(actual[e], totals[e]) << "totals z" << z << " cell " << e;
    }

    // Maxima: grey has the largest |S_R| and |S_C| of the channel columns.
    EXPECT_EQ(V(0, 1, 0), 30 * 65536);
    EXPECT_EQ(V(0, 5, 0), 40 * 65536);
    EXPECT_EQ(V(0, 1, 1), 32 * 65536); // totals S_R: 30 − 4 + 0 + 6
    EXPECT_EQ(V(0, 5, 1), 29 * 65536); // totals |S_C|: |−40 + 7 + 0 + 4|

    // Texts of the whole-picture grey column.
    EXPECT_EQ(T(34, 1, 3), "+1966080");
    EXPECT_EQ(T(34, 4, 3), "-4587520");
    EXPECT_EQ(T(34, 5, 3), "-2621440");
    // Brightness sums print in millions: 20 × 65536 = 1310720 becomes 1.311M.
    EXPECT_EQ(T(34, 3, 1), "1.311M");
    EXPECT_EQ(T(34, 3, 3), "1.966M");
    EXPECT_EQ(T(33, 3, 2), "2.621M");
    // Grey holds both maxima, so its relative S_R and S_C are ±100%.
    EXPECT_EQ(T(34, 1, 1), "+100.0%");
    EXPECT_EQ(T(34, 5, 1), "-100.0%");
    EXPECT_EQ(T(34, 4, 1), "-2.33x"); // sign(S_C − S_R) × |(S_C − S_R) ÷ S_R| = −70 ÷ 30
    EXPECT_EQ(T(34, 2, 1), "-36.4%"); // 40 ÷ 110: S_C − S_R < 0 puts |S_C|'s share left
    EXPECT_EQ(T(34, 2, 3), "+63.6%"); // 70 ÷ 110
    EXPECT_EQ(T(33, 3, 1), "66.7%I"); // |I − C| ÷ (|R − C| + |I − C|) = 20 ÷ 30
    EXPECT_EQ(T(33, 3, 3), "33.3%R"); // 10 ÷ 30
    // The brightness sums ascend: imaginary 20, real 30, complex 40.
    EXPECT_EQ(T(34, 3, 2), "I-R-C");
    // Red: S_R = −4, S_C = 7 (relative to the grey maxima 30 and 40).
    EXPECT_EQ(T(26, 1, 1), "-13.3%");
    EXPECT_EQ(T(26, 5, 1), "+17.5%");
    EXPECT_EQ(T(26, 4, 1), "+2.75x");
    // Green: every signed sum is 0; the undefined ratios and shares read 0.
    EXPECT_EQ(T(18, 1, 3), "+0");
    EXPECT_EQ(T(18, 1, 1), "+0.0%");
    EXPECT_EQ(T(18, 4, 1), "+0.00x");
    EXPECT_EQ(T(18, 2, 1), "-0.0%");
    EXPECT_EQ(T(18, 2, 3), "+0.0%");
    EXPECT_EQ(V(18, 2, 1), 0);
    EXPECT_EQ(V(18, 2, 3), 0);
    // Blue: S_R = 6 > 0 and S_C = 4: the shares 4 ÷ 6 and 2 ÷ 6 are exchanged so the larger sits right.
    EXPECT_EQ(T(10, 2, 1), "-33.3%");
    EXPECT_EQ(T(10, 2, 3), "+66.7%");
    EXPECT_EQ(T(10, 3, 2), "I-C-R"); // 3 < 4 < 6
    // Brightness under one million: grey inner zone I = 20 × 21853.
    EXPECT_EQ(T(36, 3, 1), ".437M");
}

TEST_F(MatrixImagesTest, OrderLabelKeepsTheLastConditionThatHolds) {
    struct Case {
        int i, r, c;
        const char* label;
    };
    // The last three cases tie, so more than one condition holds; with all three equal the label
    // is R-C-I.
    const Case cases[] = {{1, 2, 3, "I-R-C"}, {2, 1, 3, "R-I-C"}, {3, 2, 1, "C-R-I"},
                          {2, 3, 1, "C-I-R"}, {1, 3, 2, "I-C-R"}, {3, 1, 2, "R-C-I"},
                          {5, 5, 9, "R-I-C"}, {3, 7, 7, "I-C-R"}, {4, 4, 4, "R-C-I"}};
    for (const Case& c : cases) {
        ProgramState p;
        ProcessingState s{p};
        fillSpectrum(s.magnitudeSpectrum, {1, 1});
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                s.matrixColour(x, y, 1) = rgb(c.i, c.i, c.i);
                s.matrixColour(x, y, 2) = rgb(c.r, c.r, c.r);
                s.matrixColour(x, y, 3) = rgb(c.c, c.c, c.c);
            }
        fillChartTables(s);
        for (int z = 0; z < 4; ++z) {
            EXPECT_EQ(s.chartTexts(mainColumn(0, z), 3, 2), c.label) << c.i << c.r << c.c << " z" << z;
            // Images 4 to 6 stay black, so the totals column equals the grey column and carries
            // the same label.
            EXPECT_EQ(s.chartTexts(mainColumn(4, z), 3, 2), c.label) << c.i << c.r << c.c << " z" << z;
        }
        if (c.i == c.r && c.r == c.c) {
            // Three equal brightness sums: both distance shares read 0.
            EXPECT_EQ(s.chartValues(33, 3, 1), 0);
            EXPECT_EQ(s.chartValues(33, 3, 3), 0);
            EXPECT_EQ(s.chartTexts(33, 3, 1), ".0%I");
            EXPECT_EQ(s.chartTexts(33, 3, 3), ".0%R");
        }
    }
}

// Random levels and spectra: the relations between the cells hold in every column.
TEST_F(MatrixImagesTest, SharesCompanionsAndTotalsAgreeOnRandomImages) {
    // A fixed seed keeps the random images, and so any failure, reproducible.
    std::mt19937 generator(12345);
    std::uniform_int_distribution<int> level(0, 255);
    std::uniform_int_distribution<int> part(-2, 2);
    for (int k = 1; k <= 6; ++k)
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const int g = level(generator);
                state.matrixColour(x, y, k) =
                    k <= 3 ? rgb(g, g, g) : rgb(g, level(generator), level(generator) / 3);
            }
    // Real parts leaning one way in each spectrum and region, so that S_R takes both signs.
    ComplexGrid* spectra[4] = {&state.magnitudeSpectrum, &state.chromaRedSpectrum, &state.chromaGreenSpectrum,
                               &state.chromaBlueSpectrum};
    for (int n = 0; n < 4; ++n)
        for (int j = 1; j <= 256; ++j)
            for (int i = 1; i <= 256; ++i) {
                const double lean = n == 0   ? 1.5
                                    : n == 1 ? -1.5
                                    : n == 2 ? (j < 128 ? 1.5 : -1.5)
                                             : (i < 128 ? -1 : 1);
                (*spectra[n])(i, j) = {part(generator) + lean, part(generator) + 0.0};
            }

    fillChartTables(state);

    int negativeColumns = 0;
    for (int k = 0; k <= 4; ++k)
        for (int z = 0; z < 4; ++z) {
            // d is the main column and c the companion column to its left.
            const int d = mainColumn(k, z), c = d - 1;
            SCOPED_TRACE("column " + std::to_string(d));
            const double left = V(d, 2, 1), right = V(d, 2, 3), sr = V(d, 1, 3);
            EXPECT_NEAR(left + right, 1.0, 1e-12);
            if (sr > 0) {
                EXPECT_GE(right, left);
            }
            if (sr < 0) {
                EXPECT_GE(left, right);
                ++negativeColumns;
            }
            // The companion column repeats the shares, the left one negated.
            EXPECT_EQ(V(c, 2, 1), -left);
            EXPECT_EQ(V(c, 2, 3), right);
            for (int line : {1, 5}) {
                const double relative = V(d, line, 1);
                EXPECT_EQ(V(c, line, 1), relative < 0 ? relative : 0.0);
                EXPECT_EQ(V(c, line, 3), relative < 0 ? 0.0 : relative);
                EXPECT_EQ(V(c, 4, line == 1 ? 1 : 3), relative);
                // Relative values are taken against the largest channel sum, so they stay within
                // ±1.
                EXPECT_LE(std::fabs(relative), 1.0);
            }
            const double sharesSum = V(c, 3, 1) + V(c, 3, 3);
            EXPECT_NEAR(sharesSum, 1.0, 1e-12);
        }
    // At least one column must have had S_R < 0, or the left-share branch above would never have
    // been checked.
    EXPECT_GT(negativeColumns, 0);
    for (int z = 0; z < 4; ++z) {
        const int t = mainColumn(4, z);
        // Each triple names one cell as (column offset, line, band); the totals column must equal
        // the sum over the four channels.
        for (auto [offset, line, band] : {std::array{0, 1, 3}, std::array{0, 4, 3}, std::array{0, 5, 3},
                                          std::array{0, 3, 1}, std::array{0, 3, 3}, std::array{-1, 3, 2}}) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += V(mainColumn(k, z) + offset, line, band);
            EXPECT_EQ(V(t + offset, line, band), sum) << "zone " << z << " line " << line << " band " << band;
        }
    }
}

TEST_F(MatrixImagesTest, SavesTheImagesYieldingAfterEachAndClearsTheValues) {
    drawSyntheticPortacles();
    LogFFT(state);
    // An independent copy with its own fill, to compare against the texts SaveMaps leaves behind
    // after it clears the values.
    ProcessingState expected = state;
    fillChartTables(expected);

    // Six matrix images are saved as a to f, and the chart as g.
    const char letters[] = "abcdefg";
    auto file = [&](int n) { return state.files().bitmap(letters[n]); };
    int yields = 0;
    ProcessingHooks hooks;
    hooks.yield = [&] {
        // The first six yields each follow the save of one more matrix image; the seventh ends the
        // chart drawing, before the chart is saved, and none follows that save.
        const int lastSaved = std::min(yields, 5);
        EXPECT_TRUE(fs::exists(file(lastSaved))) << yields;
        EXPECT_FALSE(fs::exists(file(lastSaved + 1))) << yields;
        ++yields;
    };
    // Surfaces 1 to 6 start shown and 7 hidden; after saving, 1 to 6 must be hidden and 7 shown.
    std::array<bool, 8> shown{false, true, true, true, true, true, true, false};
    hooks.showSurface = [&](int surface, bool isShown) { shown[surface] = isShown; };
    SaveMaps(state, hooks);

    EXPECT_EQ(yields, 7);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(loadBmp(file(k - 1)), state.picture[k]) << k;
    // The chart is drawn (its texts change the template) and saved as drawn.
    EXPECT_NE(state.picture[7], state.chartTemplate);
    EXPECT_EQ(loadBmp(file(6)), state.picture[7]);
    for (int k = 1; k <= 6; ++k) EXPECT_FALSE(shown[k]) << k;
    EXPECT_TRUE(shown[7]);

    for (int b = 0; b < 4; ++b)
        for (int l = 0; l < 6; ++l)
            for (int c = 0; c <= 40; ++c) ASSERT_EQ(V(c, l, b), 0) << c << "," << l << "," << b;
    // The texts of the run stay.
    for (int b = 0; b < 4; ++b)
        for (int l = 0; l < 6; ++l)
            for (int c = 0; c <= 40; ++c)
                if (b != 2 || l == 3) {
                    ASSERT_EQ(T(c, l, b), expected.chartTexts(c, l, b)) << c << "," << l << "," << b;
                }
    EXPECT_FALSE(T(2, 3, 2).empty());
    EXPECT_FALSE(T(34, 1, 3).empty());
    // The statistics leave the colours and the spectra as they were.
    EXPECT_EQ(state.matrixColours, expected.matrixColours);
    EXPECT_EQ(state.magnitudeSpectrum, expected.magnitudeSpectrum);
}

TEST_F(MatrixImagesTest, RunningTwiceGivesTheSameFilesAndTexts) {
    drawSyntheticPortacles();
    LogFFT(state);
    SaveMaps(state, {});
    std::vector<std::vector<std::uint8_t>> first;
    for (const char letter : std::string("abcdef"))
        first.push_back(readWholeFile(state.files().bitmap(letter)));
    // Texts from the first run, which the second run must reproduce exactly.
    const ChartTable<std::string> texts = state.chartTexts;
    ProcessingState once = state;
    fillChartTables(once);

    SaveMaps(state, {});
    int n = 0;
    for (const char letter : std::string("abcdef"))
        EXPECT_EQ(readWholeFile(state.files().bitmap(letter)), first[n++]) << letter;
    for (int b = 0; b < 4; ++b)
        for (int l = 0; l < 6; ++l)
            for (int c = 0; c <= 40; ++c) ASSERT_EQ(state.chartTexts(c, l, b), texts(c, l, b));
    // SaveMaps cleared the values, so they are refilled here and compared with a fill of the
    // first-run state.
    fillChartTables(state);
    for (int b = 0; b < 4; ++b)
        for (int l = 0; l < 6; ++l)
            for (int c = 0; c <= 40; ++c) ASSERT_EQ(V(c, l, b), once.chartValues(c, l, b));
}

TEST_F(MatrixImagesTest, MissingVoicingFolderFailsWithTheFileNamed) {
    fs::remove_all(state.voicingFolder());
    try {
        // With the folder removed, the error must name the first image, (a).bmp.
        SaveMaps(state, {});
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("Voice One (a).bmp"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace quenmoor
