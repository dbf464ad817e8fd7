// The main window's help and its high contrast: tool tips on every control whose caption is the
// program's own term, "About Quenmoor" from the catalogue's menu, and the high contrast of the
// octave chart and the summary chart on screen (in both windows), kept across a restart while saved
// pictures keep the charts' own colours.

#include "quenmoor/analysis/colour.h"
#include "quenmoor/platform/qt/image_view.h"
#include "quenmoor/processing_window/ui/processing_window.h"
#include "quenmoor/viewer/about.h"
#include "quenmoor/viewer/ui/data_page_panel.h"
#include "quenmoor/viewer/ui/gallery_panel.h"
#include "quenmoor/viewer/ui/main_window.h"
#include "quenmoor/viewer/ui/painting_surface.h"
#include "quenmoor/viewer/ui/spectrum_charts_view.h"

#include "test_support.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using namespace quenmoor;
using ::testing::HasSubstr;

namespace {

class HelpAndContrastTest : public ::testing::Test {
  protected:
    void start() {
        form = std::make_unique<MainWindow>(program);
        form->hooks().message = [this](const std::string& text) { messages.push_back(text); };
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // A loaded voicing with a series over 219.7 Hz (bin 225): dim cells and dark phases.
        ViewerState& state = form->state();
        state.loaded.voicingName = "Sung";
        for (int h = 1; h <= 24; ++h)
            state.loaded.loadedSpectrum[static_cast<std::size_t>(225 * h + 1)] = {std::cos(h) / h,
                                                                                  std::sin(h) / h};
        state.catalogue.blankerVisible = false;
        form->syncAll();
    }
    QAction* action(QMenu* menu, const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text) return a;
        ADD_FAILURE() << "no " << text.toStdString();
        return nullptr;
    }
    PaintingSurface* octaveChart() { return form->dataPage().charts().octaveChart(); }
    ImageView* summaryChart() { return form->gallery().view(kDataPageView); }
    // The octave chart as the screen shows it, and its picture saved from its menu.
    QImage chartOnScreen() { return octaveChart()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    std::vector<std::uint8_t> savedChart(const char* name) {
        const fs::path file = temp.root().root / name;
        form->dataPage().askSaveFile = [&](const QString&, const QString&, const QString&, const QString&) {
            return QString::fromStdString(file.string());
        };
        QMenu* menu = form->dataPage().chartMenu(octaveChart());
        menu->actions().first()->trigger();
        delete menu;
        return test::readFile(file);
    }
    std::string settings() {
        const auto ini = test::readFile(temp.root().source() / "quenmoor.ini");
        return {ini.begin(), ini.end()};
    }

    test::TempRoot temp;
    ProgramState program{temp.root(), {}, {}};
    std::unique_ptr<MainWindow> form;
    std::vector<std::string> messages;
};

TEST_F(HelpAndContrastTest, EveryJargonControlExplainsItself) {
    start();
    for (const char* name :
         {"Dividend",    "iDividend",      "Dividend2",      "iDividend3",     "Partials",    "iPartials",
          "iPartials2",  "Partials3",      "Density",        "iDensity",       "Compute",     "Compute3",
          "Generate",    "Generate2",      "Label3",         "nRatio",         "Label4",      "nNorm",
          "SpectraZoom", "SpectraType(0)", "SpectraType(1)", "SpectraType(2)", "SpectraData", "SpectraExit",
          "Depth",       "Contrast",       "Orientation",    "Processing",     "ShowData",    "Resize",
          "Dynamics",    "Portacles",      "Divisor(0)",     "Divisor2(4)",    "Noise3"}) {
        const QWidget* control = form->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        // A sentence or two, never a bare caption.
        EXPECT_GE(control->toolTip().size(), 30) << name;
    }
    // The dividend's help names the reinforcement's mark, and the counts' help the imaginary part.
    EXPECT_TRUE(form->findChild<QWidget*>("Dividend2")->toolTip().contains("[FSHR]"));
    EXPECT_TRUE(form->findChild<QWidget*>("iPartials")->toolTip().contains("imaginary"));
}

TEST_F(HelpAndContrastTest, AboutFromTheCatalogueMenuNamesTheVersionTheLicenceAndTheFiles) {
    start();
    form->setVersionLine(QStringLiteral("quenmoor 0.1 (commit 31f4571a2b3c)"));
    QString shown;
    form->showAbout = [&](const QString& text) { shown = text; };
    QMenu* menu = form->catalogueMenu();
    EXPECT_EQ(action(menu, QStringLiteral("User guide"))->shortcut(), QKeySequence(Qt::Key_F1));
    action(menu, QStringLiteral("About Quenmoor"))->trigger();
    delete menu;

    const RootFolder& root = temp.root();
    for (const fs::path& place : {root.root, root.waves(), root.completed(), root.ephemeral(),
                                  root.matrices(), root.source(), root.source() / "quenmoor.ini"})
        EXPECT_TRUE(shown.contains(QString::fromStdString(place.string()))) << place;
    EXPECT_TRUE(shown.startsWith("quenmoor 0.1 (commit 31f4571a2b3c)\n"));
    // The licence says what the package's copyright file says.
    const auto copyright = test::readFile(fs::path(QUENMOOR_SOURCE_DIR) / "packaging/copyright");
    const QString packaged = QString::fromUtf8(reinterpret_cast<const char*>(copyright.data()),
                                               static_cast<qsizetype>(copyright.size()))
                                 .simplified();
    const QString licence = QString::fromUtf8(kLicenceText);
    EXPECT_TRUE(shown.contains(licence));
    EXPECT_TRUE(packaged.contains(licence.section(QStringLiteral(". "), 1))) << packaged.toStdString();
    EXPECT_TRUE(packaged.contains(QStringLiteral("Copyright: 2026 The Quenmoor developers")));
}

TEST_F(HelpAndContrastTest, HighContrastLiftsTheChartsOnScreenOnlyAndIsKeptAcrossARestart) {
    start();
    // A summary chart with a dark blue axis and a blue row on black.
    QImage chart(40, 20, QImage::Format_RGB32);
    chart.fill(Qt::black);
    for (int x = 0; x < 20; ++x) chart.setPixel(x, 5, qRgb(0, 0, 127));
    for (int x = 20; x < 40; ++x) chart.setPixel(x, 5, qRgb(0, 0, 255));
    chart.setPixel(0, 10, qRgb(255, 255, 0));
    const fs::path picture = temp.root().root / "Sung (g).png";
    ASSERT_TRUE(chart.save(QString::fromStdString(picture.string())));
    summaryChart()->showPictureFile(picture);

    QTest::mouseClick(form->findChild<QPushButton*>("ShowData"), Qt::LeftButton);
    QTest::mouseClick(form->dataPage().viewButton(2), Qt::LeftButton);
    const QImage designed = chartOnScreen();
    const std::vector<std::uint8_t> saved = savedChart("designed.png");
    ASSERT_FALSE(saved.empty());
    const auto pixelOf = [](const QImage& image, int x, int y) {
        const QRgb p = image.pixel(x, y);
        return rgb(qRed(p), qGreen(p), qBlue(p));
    };
    const auto shownPixel = [&](ImageView* view, int x, int y) {
        const QImage shown = view->displayImage();
        // The picture fills the view's width, centred from top to bottom; the middle of its pixel (x, y).
        const double step = shown.width() / 40.0;
        return pixelOf(shown, static_cast<int>((x + 0.5) * step),
                       static_cast<int>(shown.height() / 2.0 + (y - 9.5) * step));
    };
    const auto summaryPixel = [&](int x, int y) { return shownPixel(summaryChart(), x, y); };

    // Ctrl+Shift+H: the chart's dim texts come up, nothing goes darker, the saved picture is the same.
    QTest::keyClick(form.get(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(form->state().dataPage.highContrast);
    EXPECT_THAT(settings(), HasSubstr("high_contrast=true"));
    const QImage lifted = chartOnScreen();
    ASSERT_EQ(lifted.size(), designed.size());
    int brighter = 0;
    for (int y = 0; y < lifted.height(); ++y)
        for (int x = 0; x < lifted.width(); ++x) {
            const double before = relativeLuminance(pixelOf(designed, x, y));
            const double after = relativeLuminance(pixelOf(lifted, x, y));
            ASSERT_GE(after, before - 1e-9) << x << " " << y;
            if (after > before) ++brighter;
        }
    EXPECT_GT(brighter, 100);
    EXPECT_EQ(savedChart("lifted.png"), saved);

    // The summary chart view paints the lifted colours; the picture it holds (and saves) keeps its own.
    EXPECT_EQ(summaryPixel(5, 5), readableOnBlack(rgb(0, 0, 127)));
    EXPECT_EQ(summaryPixel(30, 5), readableOnBlack(rgb(0, 0, 255)));
    EXPECT_EQ(summaryPixel(0, 10), rgb(255, 255, 0));
    EXPECT_EQ(summaryChart()->picture().pixel(5, 5), qRgb(0, 0, 127));
    // So does the large view while it shows a summary chart picture, and only then.
    ImageView* matrix = form->gallery().view(kMatrixView);
    form->gallery().show(kMatrixView, picture);
    EXPECT_EQ(shownPixel(matrix, 5, 5), readableOnBlack(rgb(0, 0, 127)));
    const fs::path matrixPicture = temp.root().root / "Sung (a).png";
    fs::copy_file(picture, matrixPicture);
    form->gallery().show(kMatrixView, matrixPicture);
    EXPECT_EQ(shownPixel(matrix, 5, 5), rgb(0, 0, 127));

    // The processing window shows the summary chart it draws alike, and keeps the chart's own colours
    // in the surface it saves.
    const auto processingChartPixel = [&] {
        ProcessingWindow processing(program);
        Bitmap& surface = processing.state().processing.picture[7];
        surface.setPixel(100, 100, rgb(0, 0, 127));
        QWidget* view = processing.findChild<QWidget*>(QStringLiteral("Picture7"));
        view->show();
        // The view frames the chart with a one-pixel border.
        const QImage shown = view->grab().toImage();
        EXPECT_EQ(surface.pixel(100, 100), rgb(0, 0, 127));
        return pixelOf(shown, 101, 101);
    };
    EXPECT_EQ(processingChartPixel(), readableOnBlack(rgb(0, 0, 127)));

    // The next start shows both charts in high contrast again; the summary chart's menu turns it off.
    form.reset();
    start();
    EXPECT_TRUE(form->state().dataPage.highContrast);
    EXPECT_TRUE(octaveChart()->highContrast());
    summaryChart()->showPictureFile(picture);
    EXPECT_EQ(summaryPixel(5, 5), readableOnBlack(rgb(0, 0, 127)));
    QMenu* menu = form->summaryChartMenu();
    QAction* choice = action(menu, QStringLiteral("High contrast"));
    EXPECT_TRUE(choice->isChecked());
    choice->trigger();
    delete menu;
    EXPECT_FALSE(octaveChart()->highContrast());
    EXPECT_EQ(summaryPixel(5, 5), rgb(0, 0, 127));
    EXPECT_THAT(settings(), HasSubstr("high_contrast=false"));
    EXPECT_EQ(processingChartPixel(), rgb(0, 0, 127));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

} // namespace
