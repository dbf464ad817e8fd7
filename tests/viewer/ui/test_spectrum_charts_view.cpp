#include "quenmoor/viewer/ui/spectrum_charts_view.h"

#include "quenmoor/analysis/colour.h"
#include "quenmoor/viewer/ui/painting_surface.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace quenmoor {
namespace {

class ChartsView : public ::testing::Test {
  protected:
    ChartsView() {
        panel.resize(800, 557);
        phaseLinear = new QWidget(&panel);
        // At A4 = 420.45 Hz, 1000 Hz (bin 1024) is C6: on the C axis, phase 0, straight up on both maps.
        page->referencePitch = 1000 * std::exp2(-15.0 / 12);
        loaded[1025] = {0, 5};
        loaded[432] = {4, 0};   // phase 90
        loaded[101] = {0, 0.1}; // shorter than a pixel on the maps
        loaded[3] = {2.5, 0};   // strip column 1 at "zoom": half the peak
        OpenDataPage(*page, loaded);
        view = new SpectrumChartsView(&panel, *page, phaseLinear);
    }

    // The colour of a bin's lines: its phase turned back by 30°.
    static QRgb lineColour(int phase) {
        const Colour c = HslToRgb((phase + 330) % 360, 1, 0.5);
        return qRgb(redOf(c), greenOf(c), blueOf(c));
    }

    QWidget panel;
    QWidget* phaseLinear;
    std::vector<Complex> loaded = std::vector<Complex>(32769);
    std::unique_ptr<DataPageState> page = std::make_unique<DataPageState>();
    SpectrumChartsView* view;
};

TEST_F(ChartsView, PolarLinesArePixelExact) {
    view->spectraTypeClicked(1);
    EXPECT_TRUE(view->octaveMap()->isVisibleTo(&panel));
    EXPECT_TRUE(phaseLinear->isVisibleTo(&panel));
    EXPECT_FALSE(view->octaveChart()->isVisibleTo(&panel));

    // The peak bin's line runs from the centre straight up to y 24, both ends included, and
    // nothing lies beside it.
    const QImage& octave = view->octaveMap()->image();
    const QRgb peakColour = lineColour(0);
    for (int y = 24; y <= 196; ++y) EXPECT_EQ(octave.pixel(196, y), peakColour) << y;
    EXPECT_EQ(octave.pixel(196, 23), qRgb(0, 0, 0));
    EXPECT_EQ(octave.pixel(195, 100), qRgb(0, 0, 0));
    EXPECT_EQ(octave.pixel(197, 100), qRgb(0, 0, 0));

    // Bin 431 at phase 90 points right on the phase map: 172 × 4 / 5 = 137.6 px long.
    const QImage& phase = view->phaseMap()->image();
    EXPECT_EQ(phase.pixel(196 + 138, 196), lineColour(90));
    EXPECT_EQ(phase.pixel(196 + 139, 196), qRgb(0, 0, 0));
}

TEST_F(ChartsView, ChartShowsTheFundamentalOnTheGreyBand) {
    view->spectraTypeClicked(2);
    EXPECT_TRUE(view->octaveChart()->isVisibleTo(&panel));
    EXPECT_FALSE(phaseLinear->isVisibleTo(&panel));
    EXPECT_EQ(view->blankScale()->height(), 18);
    EXPECT_TRUE(view->fundamental()->isVisibleTo(&panel));
    EXPECT_EQ(view->fundamental()->text(), "Fundamental: 1000Hz, 0° - Diesis: 0% - Origin: 50%");

    // The fundamental's box: octave 10, pitch class 0.
    const QImage& chart = view->octaveChart()->image();
    EXPECT_EQ(chart.pixel(58, 32 + 32 * 3 + 10), qRgb(255, 255, 255));
    EXPECT_EQ(chart.pixel(100, 32 + 32 * 3), qRgb(255, 255, 255));
    // Grid lines elsewhere in dark grey.
    EXPECT_EQ(chart.pixel(400, 32), qRgb(64, 64, 64));

    view->spectraTypeClicked(0);
    EXPECT_FALSE(view->octaveChart()->isVisibleTo(&panel));
    EXPECT_FALSE(view->fundamental()->isVisibleTo(&panel));
    EXPECT_EQ(view->blankScale()->height(), 1);
}

// On a screen of pixel ratio 1.5 or 2 the chart is painted at the screen's own resolution: its
// border whole, with no pixel left unpainted, and its text drawn sharp rather than enlarged from
// the logical picture (where every 2 × 2 block of a doubled picture is one colour).
TEST_F(ChartsView, TheChartPaintsAtThePhysicalResolution) {
    view->spectraTypeClicked(2);
    PaintingSurface* chart = view->octaveChart();
    for (double ratio : {1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage shown(chart->size() * ratio, QImage::Format_RGB32);
        shown.setDevicePixelRatio(ratio);
        shown.fill(Qt::red);
        chart->render(&shown);
        int unpainted = 0, blackInBorder = 0;
        const int band = static_cast<int>(2 * ratio);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb pixel = shown.pixel(x, y);
                unpainted += pixel == qRgb(255, 0, 0);
                const bool inBorder =
                    x < band || y < band || x >= shown.width() - band || y >= shown.height() - band;
                blackInBorder += inBorder && pixel == qRgb(0, 0, 0);
            }
        EXPECT_EQ(unpainted, 0);
        EXPECT_EQ(blackInBorder, 0);
        if (ratio != 2.0) continue;
        // The row of note names along the top of the drawing.
        int mixedBlocks = 0;
        for (int y = 4 * 2; y < 30 * 2; y += 2)
            for (int x = 4 * 2; x < shown.width() - 4 * 2; x += 2) {
                const QRgb p = shown.pixel(x, y);
                mixedBlocks += shown.pixel(x + 1, y) != p || shown.pixel(x, y + 1) != p ||
                               shown.pixel(x + 1, y + 1) != p;
            }
        EXPECT_GT(mixedBlocks, 0);
    }
}

TEST_F(ChartsView, OctaveMapNamesFollowTheTimersTurn) {
    EXPECT_EQ(view->octaveMap()->overlay().texts[1].text, "C#");
    bool showFlats = true;
    OctaveMapNamesTick(page->views, showFlats);
    view->syncVisibility();
    EXPECT_EQ(view->octaveMap()->overlay().texts[1].text, "Db");
    EXPECT_EQ(view->octaveMap()->overlay().texts[10].text, "Bb");
    OctaveMapNamesTick(page->views, showFlats);
    view->syncVisibility();
    EXPECT_EQ(view->octaveMap()->overlay().texts[1].text, "C#");
}

} // namespace
} // namespace quenmoor
