// The data page in the main window on the offscreen platform: opening it with "Data Page", a
// readout tool tip, the zoom and scroll bar, "data", "close", the double click that writes
// harmonics.txt, and the harmonic series window reading it back.

#include "quenmoor/platform/qt/image_view.h"
#include "quenmoor/platform/qt/logical_layout.h"
#include "quenmoor/viewer/data_page/csv_export.h"
#include "quenmoor/viewer/data_page/harmonic_series.h"
#include "quenmoor/viewer/ui/data_page_panel.h"
#include "quenmoor/viewer/ui/gallery_panel.h"
#include "quenmoor/viewer/ui/harmonic_series_window.h"
#include "quenmoor/viewer/ui/main_window.h"
#include "quenmoor/viewer/ui/painting_surface.h"
#include "quenmoor/viewer/ui/spectrum_charts_view.h"
#include "quenmoor/viewer/ui/viewer_settings.h"

#include "keyboard_use.h"
#include "tab_walk.h"
#include "test_support.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

// Fixture for the data page tests: a shown main window in its own temporary root, with a two-bin
// voicing loaded. Each test opens the page itself.
class DataPagePanelTest : public ::testing::Test {
  protected:
    // The window is shown before the state is edited, so the visibility checks in the tests mean
    // something. syncAll then pushes the edited state out to the widgets; without it the page
    // would draw the empty spectrum.
    DataPagePanelTest() {
        form.show();
        // A loaded voicing: bin 2000 at the peak with phase 135°, bin 24 a tenth of it.
        ViewerState& state = form.state();
        state.loaded.voicingName = "Low C";
        // Index 2001 holds bin 2000: every write into a loaded spectrum in this document goes one
        // past its bin number. {1, -1} has magnitude √2, which the readouts below call 100%.
        state.loaded.loadedSpectrum[2001] = {1, -1};
        // Magnitude 0.1 against the peak's √2, which the series window later prints as 0.1 ÷ √2 =
        // 7.071068%.
        state.loaded.loadedSpectrum[25] = {0.1, 0};
        // Starts with the Blanker hidden; opening the page shows it and closing the page hides it
        // again, as the first test checks.
        state.catalogue.blankerVisible = false;
        form.syncAll();
    }

    // Looks a widget up by object name anywhere under the window. A wrong name gives null, so the
    // call that follows crashes rather than failing an expectation.
    template <typename T> T* child(const char* name) const {
        return form.findChild<T*>(QString::fromLatin1(name));
    }
    // Opens the page the way a user does, by clicking "ShowData".
    void open() { QTest::mouseClick(child<QPushButton>("ShowData"), Qt::LeftButton); }
    StripSurfaceView* strip(StripSurface which) { return form.dataPage().surface(which); }
    // Sends a buttonless move at height 40 straight to the surface, synchronously, so the readout
    // and tool tip are set by the time the call returns. x is in the surface's own widget pixels,
    // which equal logical pixels only at scale 1.
    void moveOver(QWidget* surface, int x) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 40), surface->mapToGlobal(QPointF(x, 40)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &move);
    }

    // Declaration order matters: program is built on temp's root and form on program, so these
    // three must stay in this order.
    test::TempRoot temp;
    ProgramState program{temp.root(), {}, {}};
    MainWindow form{program};
};

// Walks the three ways between the gallery and the page: opening it, "SpectraData" by way of the
// gallery's data page view, and "SpectraExit".
TEST_F(DataPagePanelTest, OpensOverTheCurtainWithItsStripAndClosesAgain) {
    QWidget* panel = child<QWidget>("DataMaps");
    EXPECT_FALSE(panel->isVisible());
    open();
    EXPECT_TRUE(panel->isVisible());
    // The page's exact place in the window at its starting, unscaled size.
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 800, 557));
    EXPECT_TRUE(child<QWidget>("Blanker")->isVisible());
    EXPECT_FALSE(form.gallery().view(kMatrixView)->isVisible());
    // Unzoomed, the seven labels run from 1953 to 13671 and the whole strip fits, so the scroll
    // bar is off.
    EXPECT_EQ(form.dataPage().frequencyLabel(0)->text(), "1953");
    EXPECT_EQ(form.dataPage().frequencyLabel(6)->text(), "13671");
    EXPECT_EQ(form.dataPage().zoomButton()->text(), "zoom");
    EXPECT_FALSE(form.dataPage().scrollBar()->isEnabled());
    // The phase strip appears only with view 1, as a later test shows.
    EXPECT_FALSE(strip(StripSurface::Phase)->isVisible());
    // The peak's column, drawn in its phase colour from the bottom to the top of the magnitude strip.
    const QImage shown = strip(StripSurface::Magnitude)->grab().toImage();
    // Two pixels past the strip's frame on each axis, then column 100, where bin 2000 is drawn, at
    // row 10. That row lies inside the column because the column runs the strip's full height.
    EXPECT_EQ(shown.pixelColor(2 + 100, 2 + 10), QColor(64, 255, 0));

    // "SpectraData" hides the page and shows the gallery's data page view. Clicking that view goes
    // on to the matrix view and hides the Blanker.
    QTest::mouseClick(child<QPushButton>("SpectraData"), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(form.gallery().view(kDataPageView)->isVisible());
    QTest::mouseClick(form.gallery().view(kDataPageView), Qt::LeftButton);
    EXPECT_FALSE(form.gallery().view(kDataPageView)->isVisible());
    EXPECT_FALSE(child<QWidget>("Blanker")->isVisible());
    EXPECT_TRUE(form.gallery().view(kMatrixView)->isVisible());

    open();
    // "SpectraExit" closes the page straight back to the matrix view.
    QTest::mouseClick(child<QPushButton>("SpectraExit"), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(form.gallery().view(kMatrixView)->isVisible());
}

// While the page covers the gallery, Tab walks its buttons in reading order, the scroll bar once it
// scrolls, then the bottom bar; nothing under the page takes a turn.
TEST_F(DataPagePanelTest, TabWalksThePageInReadingOrderAndTheKeysMoveTheScrollBar) {
    open();
    // The bottom bar's buttons, which end each walk.
    const std::string bottom = " Listings Processing Done";
    // The walk is compared whole, as one string, so a stop that is added, lost or moved fails the
    // test.
    EXPECT_EQ(test::tabWalk(&form, "SpectraType(0)").join(' ').toStdString(),
              "SpectraType(0) SpectraType(1) SpectraType(2) SpectraData SpectraZoom SpectraExit" + bottom);

    // Space on the focused zoom button zooms like a click. That enables the scroll bar, which then
    // takes its turn straight after SpectraZoom, and the walk wraps round to the start.
    QTest::keyClick(child<QPushButton>("SpectraZoom"), Qt::Key_Space);
    EXPECT_EQ(form.dataPage().zoomButton()->text(), "5x");
    EXPECT_EQ(test::tabWalk(&form, "SpectraZoom").join(' ').toStdString(),
              "SpectraZoom SpectraScroll SpectraExit" + bottom +
                  " SpectraType(0) SpectraType(1) SpectraType(2) SpectraData");
    QScrollBar* scroll = form.dataPage().scrollBar();
    scroll->setFocus(Qt::TabFocusReason);
    // Each key and the scroll value after it. Right and Left move one single step of 4, End goes
    // to the maximum of 12800 and Home back to 0. Each value is checked in the state, not on the
    // bar.
    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_Right, 4}, {Qt::Key_Right, 8}, {Qt::Key_Left, 4}, {Qt::Key_End, 12800}, {Qt::Key_Home, 0}};
    for (const auto& [key, value] : keys) {
        QTest::keyClick(scroll, key);
        EXPECT_EQ(form.state().dataPage.page.strip.scroll.value, value) << QTest::toString(key);
    }

    // The polar maps cover the strips; the buttons stay in reach.
    QTest::keyClick(child<QPushButton>("SpectraType(1)"), Qt::Key_Space);
    EXPECT_TRUE(form.dataPage().charts().octaveMap()->isVisible());
    EXPECT_EQ(
        test::tabWalk(&form, "SpectraType(0)").join(' ').toStdString(),
        "SpectraType(0) SpectraType(1) SpectraType(2) SpectraData SpectraZoom SpectraScroll SpectraExit" +
            bottom);
}

TEST_F(DataPagePanelTest, PointerReadoutsAndTheZoomCycle) {
    open();
    // The pointer is in column 99, one column left of where the peak is drawn, yet it still reads
    // bin 2000 and makes that the root, as the rootBin check shows.
    moveOver(strip(StripSurface::Magnitude), 2 + 99);
    // The full readout gives frequency, magnitude as a share of the peak, phase, then the real and
    // imaginary parts. {1, -1} ÷ √2 gives +70.7106781% and -70.7106781%.
    EXPECT_EQ(strip(StripSurface::Magnitude)->toolTip(),
              QString::fromUtf8("cplx: 1953.125Hz,100% (135\xC2\xB0,+70.7106781%r,-70.7106781%i)"));
    EXPECT_EQ(form.state().dataPage.page.strip.rootBin, 2000);

    // One click moves the button from "zoom" to "5x". The strip no longer fits, so the bar takes a
    // fixed range and fixed steps.
    QTest::mouseClick(form.dataPage().zoomButton(), Qt::LeftButton);
    EXPECT_EQ(form.dataPage().zoomButton()->text(), "5x");
    QScrollBar* scroll = form.dataPage().scrollBar();
    EXPECT_TRUE(scroll->isEnabled());
    EXPECT_EQ(scroll->maximum(), 12800);
    EXPECT_EQ(scroll->pageStep(), 320);
    EXPECT_EQ(scroll->singleStep(), 4);
    // The scroll value counts bins. With 1600 scrolled, label 0 sits 400 bins in, at bin 400 +
    // 1600 = 2000, so it reads the same 1953 as unzoomed.
    scroll->setValue(1600);
    EXPECT_EQ(form.dataPage().frequencyLabel(0)->text(), "1953"); // (400 + 1600) bins
    // Zoomed and scrolled, column 99 still reads bin 2000. The real strip's readout gives only the
    // real part.
    moveOver(strip(StripSurface::Real), 2 + 99);
    EXPECT_EQ(strip(StripSurface::Real)->toolTip(), "real: 1953.125Hz,+70.7106781%");
}

TEST_F(DataPagePanelTest, TheNoteAtThePointerFollowsTheReferencePitchAcrossARestart) {
    open();
    DataPagePanel& page = form.dataPage();
    moveOver(strip(StripSurface::Magnitude), 2 + 99); // 1953.125 Hz
    // The short readout at A4 = 440 gives the note and cents for 1953.125 Hz, then the frequency
    // to one decimal and the magnitude.
    EXPECT_TRUE(page.pointerNote()->isVisible());
    EXPECT_EQ(page.pointerNote()->text(),
              QString::fromUtf8("B6 \u221220 \u00A2 \u00B7 1953.1 Hz \u00B7 100.0%"));
    // The tool tip keeps its own text.
    EXPECT_EQ(strip(StripSurface::Real)->toolTip(), "real");

    // Answers the pitch question without a dialog. It must be asked with the current 440, and it
    // answers 415.
    page.askReferencePitch = [](double current) -> std::optional<double> {
        EXPECT_EQ(current, 440);
        return 415;
    };
    // Of the strip menu's four actions, the third sets the reference pitch; the fourth is the sung
    // pitch's series, tested at the end.
    QMenu* menu = page.stripMenu(StripSurface::Magnitude);
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[2]->text(), QString::fromUtf8("Reference pitch\u2026"));
    menu->actions()[2]->trigger();
    // Moving again refreshes the note: at A4 = 415, 1953.125 Hz is C7 18 cents flat rather than B6
    // 20 flat.
    moveOver(strip(StripSurface::Magnitude), 2 + 99);
    EXPECT_EQ(page.pointerNote()->text(),
              QString::fromUtf8("C7 \u221218 \u00A2 \u00B7 1953.1 Hz \u00B7 100.0%"));
    // Set QUENMOOR_SCREENSHOTS to a folder to keep a picture of the readout with the strips' menu.
    if (const QByteArray dir = qgetenv("QUENMOOR_SCREENSHOTS"); !dir.isEmpty()) {
        // A popup menu is a window of its own, so form.grab() leaves it out. Its picture is
        // painted onto the window's picture where the menu would stand.
        menu->popup(QPoint(0, 0));
        QImage shot = form.grab().toImage();
        QPainter painter(&shot);
        painter.drawPixmap(form.mapFromGlobal(strip(StripSurface::Magnitude)->mapToGlobal(QPoint(104, 60))),
                           menu->grab());
        painter.end();
        menu->hide();
        shot.save(QStringLiteral("%1/data-page-note-and-menu.png").arg(QString::fromLocal8Bit(dir)));
    }
    // Leaving the strip hides the short readout.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(strip(StripSurface::Magnitude), &leave);
    EXPECT_FALSE(page.pointerNote()->isVisible());

    // A second window on the same root reads the pitch back from the settings file.
    ProgramState restarted{temp.root(), {}, {}};
    MainWindow again{restarted};
    EXPECT_EQ(again.state().dataPage.page.referencePitch, 415);
}

TEST_F(DataPagePanelTest, AReferencePitchThatCannotBeKeptIsSaid) {
    open();
    std::vector<std::string> messages;
    form.hooks().message = [&](const std::string& text) { messages.push_back(text); };
    // A folder where the file goes; the file itself is there already, keeping the voicing shown.
    form.waitForSettings();
    // Removing the settings file and making a folder at its path means the next write of the
    // settings there fails.
    const fs::path settings = temp.root().source() / "quenmoor.ini";
    fs::remove(settings);
    fs::create_directories(settings);
    DataPagePanel& page = form.dataPage();
    page.askReferencePitch = [](double) -> std::optional<double> { return 415; };
    page.stripMenu(StripSurface::Magnitude)->actions()[2]->trigger();
    // The pitch still changes in the state, and exactly one message reports the failure.
    EXPECT_EQ(form.state().dataPage.page.referencePitch, 415) << "kept for this session";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Could not keep the reference pitch in"), std::string::npos) << messages[0];
}

// Both strip menu exports go through askSaveFile, the CSV's bytes and the picture's size are
// checked, and save folders are kept per kind.
TEST_F(DataPagePanelTest, TheStripMenuExportsTheSpectrumAndSavesTheStrip) {
    open();
    DataPagePanel& page = form.dataPage();
    // Both files go in an "out" folder made beforehand, so both writes can succeed.
    const fs::path csv = temp.root().root / "out" / "Low C.csv";
    const fs::path png = temp.root().root / "out" / "strip.png";
    fs::create_directories(csv.parent_path());
    QStringList kinds;
    // Answers each save question by its kind. The suggested name must start with the voicing's
    // name "Low C.", and the CSV path or the PNG path is returned.
    page.askSaveFile = [&](const QString& kind, const QString&, const QString& name, const QString&) {
        kinds << kind;
        EXPECT_TRUE(name.startsWith("Low C."));
        return QString::fromStdString((kind == "spectrum_csv" ? csv : png).string());
    };
    QMenu* menu = page.stripMenu(StripSurface::Real);
    // Action 0 exports the spectrum and action 1 saves the strip's picture, asked in that order,
    // as the kinds list shows.
    menu->actions()[0]->trigger();
    menu->actions()[1]->trigger();
    EXPECT_EQ(kinds, QStringList({"spectrum_csv", "picture"}));
    const std::vector<std::uint8_t> bytes = test::readFile(csv);
    // The file must hold exactly spectrumCsv's bytes for the page's spectra.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), spectrumCsv(form.state().dataPage.page.spectra));
    const QImage saved(QString::fromStdString(png.string()));
    // The saved picture is the strip's drawing area: 4 less than 796 × 131 in each direction, a
    // 2-pixel frame trimmed from every side.
    EXPECT_EQ(saved.size(), QSize(796 - 4, 131 - 4));

    // The dialog's folder is kept in the settings file for next time.
    rememberSaveFolder(temp.root(), "spectrum_csv", QString::fromStdString(csv.string()));
    EXPECT_EQ(lastSaveFolder(temp.root(), "spectrum_csv"),
              QString::fromStdString(csv.parent_path().string()));
    EXPECT_EQ(lastSaveFolder(temp.root(), "octave_chart_csv"),
              QString::fromStdString(temp.root().root.string()));
}

TEST_F(DataPagePanelTest, ADoubleClickWritesHarmonicsAndOpensTheSeriesWindow) {
    int shownRoot = -1;
    // Records the root instead of opening the window, so the test goes on without a modal window.
    form.dataPage().showHarmonicSeries = [&](int rootBin, std::optional<double>) { shownRoot = rootBin; };
    const fs::path file = temp.root().source() / "harmonics.txt";
    open();
    // The peak is drawn at column 100, which makes 20 bins a column, so x 400 lies near bin 8000.
    // Nothing is loaded there, so no series opens and no file is written.
    QTest::mouseDClick(strip(StripSurface::Magnitude), Qt::LeftButton, {}, QPoint(2 + 400, 40));
    EXPECT_EQ(shownRoot, -1) << "no bin within three columns of the pointer";
    EXPECT_FALSE(fs::exists(file));

    moveOver(strip(StripSurface::Imaginary), 2 + 0); // column 2: bins 20 to 39
    // The double click at column 0 takes bin 24, the one bin in reach there, and writes
    // harmonics.txt for it.
    QTest::mouseDClick(strip(StripSurface::Magnitude), Qt::LeftButton, {}, QPoint(2 + 0, 40));
    EXPECT_EQ(shownRoot, 24);
    const std::vector<std::uint8_t> bytes = test::readFile(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              harmonicsFileBytes(form.state().dataPage.page.spectra, 24));

    // Opens the window on the file just written, at A4 = 440, as a child of the main window. 24
    // bins at 1953.125 ÷ 2000 Hz each give the 23.4375 Hz in its title.
    HarmonicSeriesWindow window(file, 24, form.state().dataPage.page.spectra, 440, &form);
    EXPECT_EQ(window.windowTitle(),
              QString::fromUtf8(" Harmonic Series for 23.437500Hz \u00B7 F#0 +23.3 \u00A2"));
    EXPECT_EQ(window.size(), QSize(700, 384));
    const QStringList lines = window.table()->toPlainText().split(QLatin1Char('\n'));
    // Three header lines, then one row per divisor of 24 below it (1, 2, 3, 4, 6, 8, 12), so the
    // root's row is 3 + 7 = 10.
    ASSERT_EQ(lines.size(), 3 + 7 + 128); // 24 has seven divisors below it
    EXPECT_EQ(lines[0], kHarmonicsHeader[0]);
    // 7.071068% is bin 24's 0.1 against the peak's √2.
    EXPECT_EQ(lines[10].toStdString(),
              "Root ->   23.437500Hz    100.000000%     90\xC2\xB0      7.071068%     "
              "90\xC2\xB0    +100%   +  0%");
    EXPECT_EQ(window.header()->toPlainText(), QString::fromLatin1(kHarmonicsHeader[0]) + "\n" +
                                                  kHarmonicsHeader[1] + "\n" + kHarmonicsHeader[2] + "\n");
    // Either monospaced family passes, depending on which the platform has.
    EXPECT_TRUE(window.table()->font().family() == "Courier New" ||
                window.table()->font().family() == "Liberation Mono");

    // The peak is drawn at x 100: a double click two columns either side of it takes it, whatever
    // the pointer's readout chose.
    for (const int x : {98, 102}) {
        // The readout is moved here first, so the double click must still reach the peak two
        // columns away.
        moveOver(strip(StripSurface::Magnitude), 2 + x);
        shownRoot = -1;
        QTest::mouseDClick(strip(StripSurface::Magnitude), Qt::LeftButton, {}, QPoint(2 + x, 40));
        EXPECT_EQ(shownRoot, 2000) << x;
    }
    // The last root chosen stays in the state.
    EXPECT_EQ(form.state().dataPage.page.strip.rootBin, 2000);
}

// The series window opens at the scale of the main window it comes from, as maximised on a
// 1920 × 1080 and on a 1280 × 1024 screen.
TEST_F(DataPagePanelTest, TheSeriesWindowOpensAtTheMainWindowsScale) {
    open();
    const fs::path file = temp.root().source() / "harmonics.txt";
    // Writes the series file for bin 2000 once; each window below reads it.
    Harmonics(form.state().dataPage.page.spectra, 2000, file);
    const struct {
        QSize main;
        double scale;
        QSize series;
    } sizes[] = {
        {{1920, 1080}, 1.8, {1260, 692}}, {{1280, 1024}, 1.6, {1120, 615}}, {{800, 600}, 1, {700, 384}}};
    for (const auto& [main, scale, series] : sizes) {
        form.resize(main);
        // Lets the resize reach the layout before the window reads the main window's scale.
        QCoreApplication::processEvents();
        HarmonicSeriesWindow window(file, 2000, form.state().dataPage.page.spectra, 440, &form.dataPage());
        EXPECT_EQ(window.size(), series) << main.width();
        EXPECT_DOUBLE_EQ(window.logicalLayout().scale(), scale);
        // The table font is 8.25 points times the scale.
        EXPECT_NEAR(window.table()->font().pointSizeF(), 8.25 * scale, 0.01);
        if (const QByteArray dir = qgetenv("QUENMOOR_SCREENSHOTS"); !dir.isEmpty() && main.width() == 1920) {
            window.show();
            window.grab().save(
                QStringLiteral("%1/harmonic-series-window-1920x1080.png").arg(QString::fromLocal8Bit(dir)));
        }
    }
}

// Each strip says what it shows and the scale its unit, clear of the buttons, the scroll bar and
// the scale's numbers; the pointer's short readout stands beside a strip's name.
TEST_F(DataPagePanelTest, TheStripsAreNamedAndTheScaleSaysHzClearOfThePagesControls) {
    open();
    DataPagePanel& page = form.dataPage();
    // All geometry here is compared in logical units, so the checks hold at any scale.
    const LogicalLayout& layout = *LogicalLayout::of(&page);
    QList<QRect> controls;
    // Every button and scroll bar on the page, plus the frequency labels, counts as a control that
    // a name must not touch.
    for (QWidget* control : page.findChildren<QWidget*>())
        if (qobject_cast<QPushButton*>(control) || qobject_cast<QScrollBar*>(control))
            controls << layout.logicalGeometry(control);
    for (int i = 0; i < kFrequencyLabels; ++i) controls << layout.logicalGeometry(page.frequencyLabel(i));
    // Fails once per control a label overlaps, naming the label and the control's corner.
    const auto clear = [&](const QWidget* label) {
        for (const QRect& control : controls)
            EXPECT_FALSE(layout.logicalGeometry(label).intersects(control))
                << label->objectName().toStdString() << " over " << control.x() << "," << control.y();
    };

    EXPECT_EQ(page.frequencyUnit()->text(), "Hz");
    EXPECT_TRUE(page.frequencyUnit()->isVisible());
    clear(page.frequencyUnit());
    const std::pair<StripSurface, const char*> names[] = {{StripSurface::Magnitude, "magnitude"},
                                                          {StripSurface::Real, "real"},
                                                          {StripSurface::Imaginary, "imaginary"},
                                                          {StripSurface::Phase, "phase"}};
    for (const auto& [which, name] : names) {
        QLabel* label = page.stripName(which);
        EXPECT_EQ(label->text(), name);
        // Every strip but the phase strip shows its name by default.
        EXPECT_EQ(label->isVisible(), which != StripSurface::Phase) << name;
        clear(label);
        // On its own strip's drawing area, and blind to the pointer, so that the strip keeps its
        // readout and double click there.
        EXPECT_TRUE(layout.logicalGeometry(strip(which))
                        .adjusted(2, 2, -2, -2)
                        .contains(layout.logicalGeometry(label)))
            << name;
        // The name lets mouse events through to the strip under it.
        EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    // View 1 brings the phase strip and its name; view 0 goes back to the strips.
    QTest::mouseClick(page.viewButton(1), Qt::LeftButton);
    EXPECT_TRUE(page.stripName(StripSurface::Phase)->isVisible());
    QTest::mouseClick(page.viewButton(0), Qt::LeftButton);

    // At 1920 × 1080 the scale is 1.8. The pointer is placed by converting logical 2 + 99.5, the
    // middle of column 99, to the strip's own pixels.
    form.resize(1920, 1080);
    QCoreApplication::processEvents();
    moveOver(strip(StripSurface::Real),
             layout.logicalToWidget(strip(StripSurface::Real), QPointF(2 + 99.5, 40)).x());
    // On the real strip the readout's last figure is the real part, +70.7%.
    EXPECT_EQ(page.pointerNote()->text(),
              QString::fromUtf8("B6 \u221220 \u00A2 \u00B7 1953.1 Hz \u00B7 +70.7%"));
    // The readout stands beside the strip's name, not over it, and stays inside the strip.
    EXPECT_FALSE(layout.logicalGeometry(page.pointerNote())
                     .intersects(layout.logicalGeometry(page.stripName(StripSurface::Real))));
    EXPECT_TRUE(layout.logicalGeometry(strip(StripSurface::Real))
                    .contains(layout.logicalGeometry(page.pointerNote())));
    // Set QUENMOOR_SCREENSHOTS to a folder to keep a picture of the named strips with a readout.
    if (const QByteArray dir = qgetenv("QUENMOOR_SCREENSHOTS"); !dir.isEmpty())
        form.grab().save(
            QStringLiteral("%1/data-page-strip-names-1920x1080.png").arg(QString::fromLocal8Bit(dir)));
}

TEST_F(DataPagePanelTest, TheChartViewsMenusSaveTheirPicturesAndTheOctaveChart) {
    // A series over 219.7 Hz (bin 225) beside the fixture's bins, for a chart with more to show.
    for (int h = 1; h <= 24; ++h)
        form.state().loaded.loadedSpectrum[static_cast<std::size_t>(225 * h + 1)] = {std::cos(h) / h,
                                                                                     std::sin(h) / h};
    open();
    DataPagePanel& page = form.dataPage();
    std::vector<std::string> messages;
    form.hooks().message = [&](const std::string& text) { messages.push_back(text); };
    const fs::path out = temp.root().root / "out";
    fs::create_directories(out);
    QString answer;
    QStringList kinds;
    page.askSaveFile = [&](const QString& kind, const QString&, const QString&, const QString&) {
        kinds << kind;
        return answer;
    };
    // Sets the answer to the save question, opens the chart's menu, checks its first two actions
    // and triggers one. The test deletes each menu it gets from chartMenu.
    const auto choose = [&](PaintingSurface* chart, int action, const fs::path& file) {
        answer = QString::fromStdString(file.string());
        QMenu* menu = page.chartMenu(chart);
        EXPECT_EQ(menu->objectName(), "ChartMenu");
        const QList<QAction*> actions = menu->actions();
        // The octave chart's menu ends with "High contrast", after a separator.
        EXPECT_EQ(actions.size(), chart == page.charts().octaveChart() ? 4 : 2);
        EXPECT_EQ(actions[0]->text(), QString::fromUtf8("Save picture as PNG\u2026"));
        EXPECT_EQ(actions[1]->text(), QString::fromUtf8("Export octave chart as CSV\u2026"));
        actions[action]->trigger();
        delete menu;
    };

    // View 2 shows the octave chart.
    QTest::mouseClick(page.viewButton(2), Qt::LeftButton);
    SpectrumChartsView& charts = page.charts();
    // The answer has no extension, yet the file read back is chart.png, so saving a picture adds
    // ".png" to a bare name.
    choose(charts.octaveChart(), 0, out / "chart");
    const QImage chart(QString::fromStdString((out / "chart.png").string()));
    EXPECT_EQ(chart.size(), QSize(792, 516));
    // Both pictures are compared in RGB32, whatever format the PNG loads in.
    EXPECT_EQ(chart.convertToFormat(QImage::Format_RGB32), charts.octaveChart()->picture());
    choose(charts.octaveChart(), 1, out / "chart.csv");
    const std::vector<std::uint8_t> csv = test::readFile(out / "chart.csv");
    EXPECT_EQ(std::string(csv.begin(), csv.end()), octaveChartCsv(form.state().dataPage.page.spectra));

    // Set QUENMOOR_SCREENSHOTS to a folder to keep a picture of the chart view with its menu.
    if (const QByteArray dir = qgetenv("QUENMOOR_SCREENSHOTS"); !dir.isEmpty()) {
        QMenu* menu = page.chartMenu(charts.octaveChart());
        menu->popup(QPoint(0, 0));
        QImage shot = form.grab().toImage();
        QPainter painter(&shot);
        painter.drawPixmap(form.mapFromGlobal(charts.octaveChart()->mapToGlobal(QPoint(300, 200))),
                           menu->grab());
        painter.end();
        menu->hide();
        delete menu;
        shot.save(QStringLiteral("%1/data-page-chart-menu.png").arg(QString::fromLocal8Bit(dir)));
    }

    QTest::mouseClick(page.viewButton(1), Qt::LeftButton);
    choose(charts.phaseMap(), 0, out / "phase.png");
    EXPECT_EQ(QImage(QString::fromStdString((out / "phase.png").string())).size(), QSize(394, 394));
    // Three questions in order, and no message so far.
    EXPECT_EQ(kinds, QStringList({"picture", "octave_chart_csv", "picture"}));
    EXPECT_TRUE(messages.empty());

    // A file that cannot be made: a message that names it, and nothing left behind.
    choose(charts.octaveMap(), 1, out / "missing" / "chart.csv");
    choose(charts.octaveMap(), 0, out / "missing" / "map.png");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("chart.csv"), std::string::npos);
    EXPECT_NE(messages[1].find("map.png"), std::string::npos);
    EXPECT_FALSE(fs::exists(out / "missing"));
}

// A series on bin 448 (437.5 Hz) with its subharmonics: bins 224, 448 and 896 lie on A3, A4 and
// A5 for A4 = 437.5 Hz.
class HarmonicSeriesWindowTest : public ::testing::Test {
  protected:
    // Builds the spectra and writes the series file for bin 448, which every test in this fixture
    // opens.
    HarmonicSeriesWindowTest() {
        std::vector<Complex> loaded(kBinArraySize);
        // Thirty-six harmonics of bin 448, each of magnitude 1/h at phase h radians.
        for (int h = 1; h <= 36; ++h)
            loaded[static_cast<std::size_t>(448 * h + 1)] = {std::cos(h) / h, std::sin(h) / h};
        // Subharmonic bins 448 ÷ d, from 224 down to 2, with parts 0.1 ÷ d and -0.2 ÷ d.
        for (int d : {2, 4, 7, 8, 14, 16, 28, 32, 56, 64, 112, 224})
            loaded[static_cast<std::size_t>(448 / d + 1)] = {0.1 / d, -0.2 / d};
        // deriveBins turns the loaded array into the spectra that both Harmonics and the window
        // read.
        spectra = deriveBins(loaded);
        Harmonics(spectra, 448, file);
    }

    // The folder must be declared before file, which is built on its path.
    test::TempFolder folder;
    fs::path file = folder.path() / "harmonics.txt";
    DerivedSpectra spectra;
};

TEST_F(HarmonicSeriesWindowTest, TheNoteColumnFollowsTheReferencePitchLineForLine) {
    // At A4 = 437.5, bin 448 is exactly A4. At 440 the same frequency is 1200 × log2(437.5 ÷ 440)
    // ≈ -9.87, printed as -9.9 cents.
    for (const auto& [pitch, a4] : {std::pair(437.5, "A4      0.0"), std::pair(440.0, "A4     -9.9")}) {
        SCOPED_TRACE(pitch);
        HarmonicSeriesWindow window(file, 448, spectra, pitch);
        const QStringList table = window.table()->toPlainText().split(QLatin1Char('\n'));
        const QStringList notes = window.noteColumn()->toPlainText().split(QLatin1Char('\n'));
        // The note column has one line per table line, so the two can scroll together.
        ASSERT_EQ(notes.size(), table.size());
        EXPECT_EQ(notes[1], "Note  Cents");
        const int root = static_cast<int>(table.indexOf(QRegularExpression("^Root ->.*")));
        // The root row comes after the header lines and the subharmonic rows.
        ASSERT_GT(root, 3);
        EXPECT_EQ(notes[root], a4);
        // The octave neighbours share the root's cents, with only the note's octave changed.
        EXPECT_EQ(notes[root - 1], QString(a4).replace("A4", "A3")); // f÷2, bin 224
        EXPECT_EQ(notes[root + 1], QString(a4).replace("A4", "A5")); // fx2, bin 896
        // The note header repeats the note column's first three lines.
        EXPECT_EQ(window.noteHeader()->toPlainText().split(QLatin1Char('\n')).mid(0, 3), notes.mid(0, 3));
    }
}

// The keyboard in the series window: the frame round the table, and its menu by Shift+F10.
TEST_F(HarmonicSeriesWindowTest, TheTableShowsTheFocusFrameAndItsMenuOpensByShiftF10) {
    HarmonicSeriesWindow window(file, 448, spectra, 437.5);
    window.show();
    window.activateWindow();
    // The frame and the key both need the window active; the ASSERT stops the test if it never
    // becomes so.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(test::framedInFocusColour(&window, window.table()));
    // Presses Shift+F10 on the table and gives back the texts of the menu that opened.
    const test::OpenedMenu menu = test::menuOpenedBy(window.table(), Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_FALSE(menu.actions.isEmpty());
    EXPECT_EQ(menu.actions.last(), QString::fromUtf8("Export as CSV\u2026"));
}

TEST_F(HarmonicSeriesWindowTest, ExportsItsCsvAndScalesWithTheNoteColumnScrollingAlong) {
    HarmonicSeriesWindow window(file, 448, spectra, 437.5);
    const fs::path csv = folder.path() / "series.csv";
    // Checks the kind and the suggested name, then answers with a path in the test's folder.
    window.askSaveFile = [&](const QString& kind, const QString&, const QString& name, const QString&) {
        EXPECT_EQ(kind, "harmonics_csv");
        EXPECT_EQ(name, "harmonics.csv");
        return QString::fromStdString(csv.string());
    };
    QMenu* menu = window.tableMenu();
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().last()->text(), QString::fromUtf8("Export as CSV\u2026"));
    menu->actions().last()->trigger();
    const std::vector<std::uint8_t> bytes = test::readFile(csv);
    // The file must hold exactly harmonicsCsv's bytes at A4 = 437.5.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), harmonicsCsv(spectra, 448, 437.5));

    // Set QUENMOOR_SCREENSHOTS to a folder to keep a picture of the window with its note column.
    if (const QByteArray dir = qgetenv("QUENMOOR_SCREENSHOTS"); !dir.isEmpty()) {
        window.show();
        // Scrolled for the picture and then back, so the scroll checks below start from the top.
        window.table()->verticalScrollBar()->setValue(10);
        window.grab().save(QStringLiteral("%1/harmonic-series-window.png").arg(QString::fromLocal8Bit(dir)));
        window.table()->verticalScrollBar()->setValue(0);
    }

    // Twice the size: the layout and the fonts twice as large, and the table still scrolls to its
    // end, the note column with it.
    window.show();
    // Width gives 1400 ÷ 700 = 2 and height gives 808 ÷ 384 ≈ 2.1, so the scale is the smaller, 2.
    window.resize(2 * 700, 2 * 384 + 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.logicalLayout().scale(), 2.0);
    EXPECT_EQ(window.table()->geometry(), QRect(0, 20, 2 * 611, 2 * 385));
    EXPECT_EQ(window.noteColumn()->geometry().left(), 2 * 611);
    EXPECT_EQ(window.table()->font().pointSizeF(), 2 * 8.25);
    QScrollBar* bar = window.table()->verticalScrollBar();
    // The table's scroll bar doubles from 17 pixels too.
    EXPECT_EQ(bar->width(), 2 * 17);
    EXPECT_GT(bar->maximum(), 0);
    // Scrolling the table to its end must carry the note column to the same value.
    bar->setValue(bar->maximum());
    EXPECT_EQ(window.noteColumn()->verticalScrollBar()->value(), bar->maximum());
}

TEST_F(DataPagePanelTest, TheSeriesWindowOpensWithTheReferencePitchAndTheRememberingDialog) {
    open();
    DataPagePanel& page = form.dataPage();
    // Sets A4 to 415 through the strip menu first, so the series window opens at that pitch.
    page.askReferencePitch = [](double) -> std::optional<double> { return 415; };
    QMenu* pitchMenu = page.stripMenu(StripSurface::Magnitude);
    pitchMenu->actions()[2]->trigger();
    delete pitchMenu;
    QStringList asked;
    // Records each question as kind and name and answers with an empty path. Only the question
    // asked is checked.
    page.askSaveFile = [&](const QString& kind, const QString&, const QString& name, const QString&) {
        asked << kind + ":" + name;
        return QString();
    };
    // The window is modal: a timer looks into it once it is up, exports its table and closes it.
    QString rootNote;
    // Polls every 10 ms because the double click below does not return while the modal window
    // runs. The first tick that finds the window stops the timer, reads the root's note, exports
    // and closes the window, which lets the double click return.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* window = qobject_cast<HarmonicSeriesWindow*>(QApplication::activeModalWidget());
        if (!window) return;
        watch.stop();
        const QStringList table = window->table()->toPlainText().split(QLatin1Char('\n'));
        const QStringList notes = window->noteColumn()->toPlainText().split(QLatin1Char('\n'));
        // If no Root row is found, indexOf gives -1 and value() gives an empty string, so the
        // comparison below fails rather than crashing.
        rootNote = notes.value(static_cast<int>(table.indexOf(QRegularExpression("^Root ->.*"))));
        QMenu* menu = window->tableMenu();
        menu->actions().last()->trigger();
        delete menu;
        window->close();
    });
    watch.start(10);
    moveOver(strip(StripSurface::Magnitude), 2 + 99);
    QTest::mouseDClick(strip(StripSurface::Magnitude), Qt::LeftButton, {}, QPoint(2 + 99, 40));
    EXPECT_EQ(rootNote, "C7    -18.5"); // 1953.125 Hz for A4 = 415 Hz
    // The suggested name carries the voicing's name and the root bin.
    EXPECT_EQ(asked, QStringList({"harmonics_csv:Low C harmonics of bin 2000.csv"}));
}

TEST_F(DataPagePanelTest, AReadoutAtALogicalColumnReadsTheSameAtEveryWindowScale) {
    open();
    const QString expected =
        QString::fromUtf8("cplx: 1953.125Hz,100% (135\xC2\xB0,+70.7106781%r,-70.7106781%i)");
    for (double scale : {1.5, 2.0, 1.25, 1.0}) {
        SCOPED_TRACE(scale);
        // The window is 800 × 600 times the scale, so the scale comes out exact.
        form.resize(static_cast<int>(800 * scale), static_cast<int>(600 * scale));
        QCoreApplication::processEvents();
        StripSurfaceView* magnitude = strip(StripSurface::Magnitude);
        // Cleared so that a tool tip left from the previous scale cannot pass the check.
        magnitude->setToolTip({});
        // The first whole pixel of logical column 2 + 99, in the strip's own scaled pixels.
        const QPointF at = form.logicalLayout().logicalToWidget(magnitude, QPointF(2 + 99, 40));
        // ceil picks the first pixel at or past the column's left edge. Subtracting 1e-9 keeps an
        // edge that should be a whole number, but lands a hair above it, from being pushed one
        // pixel too far.
        moveOver(magnitude, static_cast<int>(std::ceil(at.x() - 1e-9)));
        EXPECT_EQ(magnitude->toolTip(), expected);
    }
}

// The chart view's grey band covers the strip's frequency scale and ticks at every window size,
// with the fundamental line on it.
TEST_F(DataPagePanelTest, TheChartsGreyBandCoversTheFrequencyScaleAtEveryWindowSize) {
    open();
    // View 2 shows the charts and their grey band.
    QTest::mouseClick(child<QPushButton>("SpectraType(2)"), Qt::LeftButton);
    const QWidget* band = child<QWidget>("BlankScale");
    const QWidget* panel = &form.dataPage();
    for (const QSize size : {QSize(1280, 1024), QSize(1920, 1080), QSize(800, 600)}) {
        SCOPED_TRACE(size.width());
        form.resize(size);
        QCoreApplication::processEvents();
        // The band's logical place is the same at each size.
        EXPECT_EQ(form.logicalLayout().logicalGeometry(band), QRect(80, 522, 641, 18));
        const QWidget* unit = child<QLabel>("FrequencyUnit");
        // childAt gives the topmost child at a point. At the centres of the unit and of each scale
        // label it must be the band or the Fundamental label, so the band is stacked over them.
        const QWidget* onUnit = panel->childAt(unit->geometry().center());
        EXPECT_TRUE(onUnit == band || onUnit == child<QLabel>("Fundamental"));
        for (int i = 0; i < 7; ++i) {
            const QLabel* scale = child<QLabel>(QStringLiteral("SpectraFreq(%1)").arg(i).toLatin1());
            const QWidget* onTop = panel->childAt(scale->geometry().center());
            EXPECT_TRUE(onTop == band || onTop == child<QLabel>("Fundamental")) << i;
            // The tick at logical x 104 + 100i, y 523 must fall inside the band, in window pixels.
            const QPoint tick =
                form.logicalLayout().logicalToWidget(panel, QPointF(104 + 100 * i, 523)).toPoint();
            EXPECT_TRUE(band->geometry().contains(tick)) << i;
        }
    }
}

} // namespace

namespace {

// The sung pitch under the catalogue while the page is up, clear of every control of the page and
// of the bottom bar, and the series window at that pitch from the strips' menu.
TEST_F(DataPagePanelTest, ShowsTheSungPitchAndOpensItsSeries) {
    // The sung pitch is set before the page opens, and opening the page shows it.
    form.state().loaded.sungPitch = SungPitch{219.73, *nearestNote(219.73), 0.93};
    std::optional<int> shownRoot;
    std::optional<double> shownPitch;
    // Records the series asked for instead of opening the window.
    form.dataPage().showHarmonicSeries = [&](int rootBin, std::optional<double> hz) {
        shownRoot = rootBin;
        shownPitch = hz;
    };
    QLabel* readout = form.dataPage().sungPitch();
    EXPECT_FALSE(readout->isVisible());
    open();
    EXPECT_TRUE(readout->isVisible());
    // Against A3 = 220 Hz, 219.73 Hz is 1200 × log2(219.73 ÷ 220) ≈ -2.1 cents.
    EXPECT_EQ(readout->text(), "Sung pitch: A3 \u22122.1 \u00A2 \u00B7 219.7 Hz");
    // The "Listings" button's tool tip repeats the readout.
    EXPECT_EQ(child<QWidget>("Listings")->toolTip(), readout->text());
    const QRect place = LogicalLayout::of(readout)->logicalGeometry(readout);
    // The page's direct children plus the bottom bar's named widgets; unnamed children are skipped
    // below.
    QList<QWidget*> controls = child<QWidget>("DataMaps")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const char* name : {"Listings", "Processing", "Done", "Version"})
        controls.push_back(child<QWidget>(name));
    for (QWidget* control : controls)
        if (!control->objectName().isEmpty())
            EXPECT_FALSE(place.intersects(LogicalLayout::of(control)->logicalGeometry(control)))
                << control->objectName().toStdString();
    // The label is wide enough for its whole text, so nothing is cut off.
    EXPECT_GE(readout->width(), readout->fontMetrics().horizontalAdvance(readout->text()));

    QMenu* menu = form.dataPage().stripMenu(StripSurface::Magnitude);
    // The strip menu's fourth action opens the sung pitch's series.
    QAction* series = menu->actions()[3];
    EXPECT_EQ(series->text(), "Harmonic series of the sung pitch");
    series->trigger();
    EXPECT_EQ(shownRoot, 225); // 219.73 Hz is bin 225.0
    EXPECT_EQ(shownPitch, 219.73);
    // The action also writes harmonics.txt for bin 225.
    const std::vector<std::uint8_t> bytes = test::readFile(temp.root().source() / "harmonics.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              harmonicsFileBytes(form.state().dataPage.page.spectra, 225));
    delete menu;

    // Without a clear pitch the readout says so and the item is off.
    form.state().loaded.sungPitch.reset();
    // With the pitch cleared, sync refreshes the page; the readout, and a menu made afterwards,
    // reflect that.
    form.dataPage().sync();
    EXPECT_EQ(readout->text(), "Sung pitch: no clear pitch");
    QMenu* without = form.dataPage().stripMenu(StripSurface::Magnitude);
    EXPECT_FALSE(without->actions()[3]->isEnabled());
    delete without;
}

} // namespace
