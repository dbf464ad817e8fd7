#include "data_page_fixture.h"
#include "quenmoor/viewer/data_page/data_page.h"

#include <gtest/gtest.h>

#include <string>

namespace quenmoor {
namespace {

using quenmoor::test::spectrumWith;

// Bin 2000 (1953.125 Hz) at the peak with phase 135°; a weaker bin 3000 at phase 90°.
std::vector<Complex> twoBins() {
    return spectrumWith({{2001, {1, -1}}, {3001, {0.5, 0}}});
}

DataPageState openedPage(const std::vector<Complex>& spectrum) {
    DataPageState page;
    OpenDataPage(page, spectrum);
    return page;
}

TEST(SpectrumStrip, FrequencyLabelsAtZoomAnd5x) {
    DataPageState page = openedPage(twoBins());
    const std::array<std::string, 7> atZoom = {"1953", "3906", "5859", "7812", "9765", "11718", "13671"};
    EXPECT_EQ(page.drawing.frequencyLabels, atZoom);
    SpectraZoomClicked(page);
    const std::array<std::string, 7> at5x = {"390", "781", "1171", "1562", "1953", "2343", "2734"};
    EXPECT_EQ(page.drawing.frequencyLabels, at5x);
    SpectraScrolled(page, 100);
    EXPECT_EQ(page.drawing.frequencyLabels[0], "488"); // (400 + 100) bins
}

TEST(SpectrumStrip, ReadoutsOfTheStrongestBinUnderThePointer) {
    DataPageState page = openedPage(twoBins());
    // At "zoom" column 101 covers bins 2000..2019; the readout is one pixel right of the pointer.
    EXPECT_EQ(PointerMoved(page.strip, StripSurface::Magnitude, 99),
              "cplx: 1953.125Hz,100% (135\xC2\xB0,+70.7106781%r,-70.7106781%i)");
    EXPECT_EQ(page.strip.rootBin, 2000);
    EXPECT_EQ(PointerMoved(page.strip, StripSurface::Real, 99.4), "real: 1953.125Hz,+70.7106781%");
    EXPECT_EQ(PointerMoved(page.strip, StripSurface::Imaginary, 98.6), "imag: 1953.125Hz,-70.7106781%");

    // Column 151 holds bin 3000; the phase strip reads it but leaves the root alone.
    EXPECT_EQ(PointerMoved(page.strip, StripSurface::Phase, 149),
              "phase: 90\xC2\xB0 (2929.6875Hz,35.355339%,+35.355339%r,0%i)");
    EXPECT_EQ(page.strip.rootBin, 2000);
    EXPECT_EQ(PointerMoved(page.strip, StripSurface::Real, 149), "real: 2929.6875Hz,+35.355339%");
    EXPECT_EQ(page.strip.rootBin, 3000);
}

TEST(SpectrumStrip, SmallPercentagesReadWithoutALeadingZero) {
    DataPageState page = openedPage(spectrumWith({{41, {0, 0.005}}, {2001, {-1, 0}}}));
    EXPECT_EQ(PointerMoved(page.strip, StripSurface::Imaginary, 0), "imag: 0Hz,0%");
    EXPECT_EQ(PointerMoved(page.strip, StripSurface::Magnitude, 1),
              "cplx: 39.0625Hz,.5% (0\xC2\xB0,0%r,+.5%i)");
}

TEST(SpectrumStrip, DrawsEachColumnsStrongestBinOnTheFourSurfaces) {
    DataPageState page = openedPage(twoBins());
    const StripColumn& peak = page.drawing.columns[100];
    EXPECT_EQ(peak.colour, rgb(64, 255, 0));
    EXPECT_EQ(peak.magnitudeTop, 0);
    EXPECT_EQ(peak.realEnd, 63 - 45); // 63 · 0.7071 = 44.5 rounds to 45
    EXPECT_EQ(peak.imagEnd, 63 + 45);
    EXPECT_EQ(peak.phaseY, 117 - 44); // 117 · 135 / 360 = 43.875
    EXPECT_EQ(page.drawing.columns[99].colour, 0u);

    EXPECT_EQ(page.surfaces.magnitude.pixel(100, 0), rgb(64, 255, 0));
    EXPECT_EQ(page.surfaces.magnitude.pixel(100, 253), rgb(64, 255, 0));
    EXPECT_EQ(page.surfaces.magnitude.pixel(99, 253), 0u);
    EXPECT_EQ(page.surfaces.imag.pixel(100, 108), rgb(64, 255, 0));
    EXPECT_EQ(page.surfaces.imag.pixel(100, 63), kCentreLineColour);
    EXPECT_EQ(page.surfaces.real.pixel(5, 63), kCentreLineColour);
    EXPECT_EQ(page.surfaces.phase.pixel(100, 73), rgb(64, 255, 0));
}

TEST(SpectrumStrip, EqualBinsGiveTheLowestAndSilentColumnsKeepTheirTable) {
    DataPageState page = openedPage(spectrumWith({{3, {0, 1}}, {5, {1, 0}}, {401, {2, 0}}}));
    EXPECT_EQ(page.strip.table(1, 0), 2 * kBinWidth);
    // Scrolling the loud bins out of column 1 leaves its table column as it was.
    SpectraZoomClicked(page);
    SpectraScrolled(page, 12800);
    EXPECT_EQ(page.drawing.columns[0].colour, 0u);
    EXPECT_EQ(page.strip.table(1, 0), 2 * kBinWidth);
}

TEST(SpectrumStrip, TheZoomCycleSetsItsScrollBarAndWraps) {
    struct Step {
        const char* caption;
        ScrollBarSettings scroll;
        float zoomFactor;
    };
    const Step steps[] = {
        {"5x", {0, 12800, 320, 4, true}, 1}, {"10x", {0, 14400, 160, 2, true}, 1},
        {"20x", {0, 15200, 80, 1, true}, 1}, {"40x", {0, 15600, 40, 1, true}, 2},
        {"80x", {0, 15800, 20, 1, true}, 4}, {"zoom", {0, 16000, 16000, 20, false}, 1},
    };
    DataPageState page = openedPage(twoBins());
    EXPECT_EQ(page.strip.scroll, (ScrollBarSettings{0, 16000, 16000, 20, false}));
    for (const Step& step : steps) {
        SpectraScrolled(page, 50);
        SpectraZoomClicked(page);
        EXPECT_EQ(page.strip.zoomCaption, step.caption);
        EXPECT_EQ(page.strip.scroll, step.scroll) << step.caption;
        EXPECT_EQ(page.strip.zoomFactor, step.zoomFactor) << step.caption;
        // The last column never reaches past bin 16000.
        SpectraScrolled(page, page.strip.scroll.maximum + 1);
        EXPECT_LE(page.strip.stripOffset + 800 * page.strip.stripStep, 16000) << step.caption;
    }
}

TEST(SpectrumStrip, At40xAnd80xNeighbouringColumnsShowOneBin) {
    DataPageState page = openedPage(spectrumWith({{11, {0, 1}}, {12, {1, 0}}}));
    for (int i = 0; i < 4; ++i) SpectraZoomClicked(page);
    ASSERT_EQ(page.strip.zoomCaption, "40x");
    // One bin per column, position trunc(0.5 (j − 1) + 1): columns 21 and 22 show position 11.
    EXPECT_EQ(page.strip.table(21, 0), 10 * kBinWidth);
    EXPECT_EQ(page.strip.table(22, 0), 10 * kBinWidth);
    EXPECT_EQ(page.strip.table(23, 0), 11 * kBinWidth);
    SpectraZoomClicked(page);
    ASSERT_EQ(page.strip.zoomCaption, "80x");
    for (int j = 41; j <= 44; ++j) EXPECT_EQ(page.strip.table(j, 0), 10 * kBinWidth) << j;
    EXPECT_EQ(page.strip.table(45, 0), 11 * kBinWidth);
}

TEST(SpectrumStrip, ABackgroundClickAt80xStillDraws) {
    const auto spectrum = twoBins();
    DataPageState page = openedPage(spectrum);
    for (int i = 0; i < 5; ++i) SpectraZoomClicked(page);
    SpectraScrolled(page, 1900);
    PointerMoved(page.strip, StripSurface::Magnitude, 399);
    ASSERT_NE(page.strip.rootBin, 0);

    DeriveSpectra(page, spectrum); // a click on the page background
    EXPECT_EQ(page.strip.rootBin, 0);
    EXPECT_EQ(page.strip.zoomFactor, 4);
    redrawStrip(page);
    // Position 2001 lies 101 bins past the offset; at "80x" it fills columns 401 to 404.
    for (int x = 400; x < 404; ++x) EXPECT_EQ(page.drawing.columns[x].colour, rgb(64, 255, 0)) << x;
}

TEST(SpectrumStrip, ASilentVoicingDrawsNothingAndReadsZero) {
    DataPageState page = openedPage(twoBins());
    PointerMoved(page.strip, StripSurface::Magnitude, 99);
    OpenDataPage(page, spectrumWith({{1, {5, 0}}}));
    for (const StripColumn& column : page.drawing.columns) ASSERT_EQ(column.colour, 0u);
    EXPECT_EQ(page.surfaces.magnitude.pixel(0, 253), 0u);
    EXPECT_EQ(PointerMoved(page.strip, StripSurface::Magnitude, 99), "cplx: 0Hz,0% (0\xC2\xB0,0%r,0%i)");
    EXPECT_EQ(PointerMoved(page.strip, StripSurface::Phase, 0), "phase: 0\xC2\xB0 (0Hz,0%,0%r,0%i)");
    EXPECT_EQ(page.strip.rootBin, 0);
}

TEST(SpectrumStrip, PointersOutsideTheColumnsReadTheEdgeColumns) {
    EXPECT_EQ(readoutColumn(-10), 0);
    EXPECT_EQ(readoutColumn(0.5), 2); // 2.5 rounds to even
    EXPECT_EQ(readoutColumn(1.5), 4);
    EXPECT_EQ(readoutColumn(900), 800);
}

// A voice's partial at 439.453125 Hz (bin 450, in the column drawn at x 22 at "zoom") with a weaker
// one in the column to its left (bin 437, 426.76 Hz) and another at bin 530, over a faint floor
// and a 0 Hz bin that dwarfs them all.
std::vector<Complex> partials() {
    std::vector<Complex> spectrum =
        spectrumWith({{1, {5, 0}}, {451, {0.6, -0.8}}, {438, {0.5, 0}}, {531, {0.3, 0}}});
    for (int p = 2; p <= 16384; ++p)
        if (spectrum[p].re == 0 && spectrum[p].im == 0) spectrum[p] = {0.001, 0};
    return spectrum;
}

TEST(SpectrumStrip, ADoubleClickTakesTheStrongestBinWithinThreeColumns) {
    DataPageState page = openedPage(partials());
    const struct {
        double x;
        int bin;
    } atZoom[] = {{19, 450},    {20, 450},   {21, 450}, {22, 450},
                  {23, 450},    {24.7, 450}, {25, 450}, {18, 437}, // four columns left: the weaker partial
                  {26, 530},                                       // four columns right: the next partial
                  {0, 1},                                          // never the 0 Hz bin: the floor's lowest
                  {791, 15760}, {-2, 1},     {900, 0}}; // the edges, and columns beyond the drawing
    for (const auto& [x, bin] : atZoom) EXPECT_EQ(snappedRootBin(page.strip, page.spectra, x), bin) << x;

    // At "20x" a column is one bin: two columns off the partial is two bins off it.
    for (int i = 0; i < 3; ++i) SpectraZoomClicked(page);
    ASSERT_EQ(page.strip.zoomCaption, "20x");
    SpectraScrolled(page, 400); // column x shows bin 400 + x
    EXPECT_EQ(snappedRootBin(page.strip, page.spectra, 52), 450);
    EXPECT_EQ(snappedRootBin(page.strip, page.spectra, 54), 451);

    OpenDataPage(page, spectrumWith({{1, {5, 0}}}));
    EXPECT_EQ(snappedRootBin(page.strip, page.spectra, 22), 0);
}

TEST(SpectrumStrip, TheShortReadoutGivesNoteHzAndTheStripsPerCent) {
    DataPageState page = openedPage(partials());
    // The column one pixel right of the pointer, as the tool tip reads it.
    const struct {
        StripSurface surface;
        const char* text;
    } cases[] = {
        {StripSurface::Magnitude, "A4 \u22122 \u00A2 \u00B7 439.5 Hz \u00B7 100.0%"},
        {StripSurface::Phase, "A4 \u22122 \u00A2 \u00B7 439.5 Hz \u00B7 100.0%"},
        {StripSurface::Real, "A4 \u22122 \u00A2 \u00B7 439.5 Hz \u00B7 +60.0%"},
        {StripSurface::Imaginary, "A4 \u22122 \u00A2 \u00B7 439.5 Hz \u00B7 \u221280.0%"},
    };
    for (const auto& [surface, text] : cases)
        EXPECT_EQ(pointerNoteReadout(page.strip.table, surface, 21, 440), text) << static_cast<int>(surface);
    EXPECT_EQ(pointerNoteReadout(page.strip.table, StripSurface::Magnitude, 21, 415),
              "A#4 \u22121 \u00A2 \u00B7 439.5 Hz \u00B7 100.0%");
    // The floor reads a tenth of a per cent; a column never drawn has no note.
    EXPECT_EQ(pointerNoteReadout(page.strip.table, StripSurface::Real, 100, 440),
              "B6 \u22122 \u00A2 \u00B7 1972.7 Hz \u00B7 +0.1%");
    EXPECT_EQ(pointerNoteReadout(openedPage(twoBins()).strip.table, StripSurface::Magnitude, 0, 440), "");
}

TEST(DataPage, ReopeningHidesTheMapsButLeavesAChartUp) {
    DataPageState page;
    OpenDataPage(page, twoBins());
    SpectraTypeClicked(page, SpectraView::Chart, nullptr);
    EXPECT_EQ(page.views.fundamentalCaption,
              "Fundamental: 1953.125Hz, 135\xC2\xB0 - Diesis: 0% - Origin: 0%");
    OpenDataPage(page, twoBins());
    EXPECT_TRUE(page.views.octaveChartVisible);
    SpectraTypeClicked(page, SpectraView::Polar, nullptr);
    OpenDataPage(page, twoBins());
    EXPECT_FALSE(page.views.octaveMapVisible || page.views.phaseMapVisible || page.views.phaseLinearVisible);
}

} // namespace
} // namespace quenmoor
