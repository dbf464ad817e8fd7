// The gallery in the main window, driven through its widgets and procedures: picks, depth, Dynamic
// Phase against the Chroma tick's hue turns, the portacles and the visuals.txt shortcuts in
// presentation; and the window scaled to other sizes.

#include "quenmoor/platform/qt/image_view.h"
#include "quenmoor/platform/qt/logical_layout.h"
#include "quenmoor/viewer/gallery.h"
#include "quenmoor/viewer/ui/gallery_panel.h"
#include "quenmoor/viewer/ui/main_window.h"

#include "keyboard_use.h"
#include "tab_walk.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

// 8 × 4 pictures, each letter its own colours, so that a transposed or grey picture shows.
void writePicture(const fs::path& file, char letter) {
    QImage picture(8, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) picture.setPixel(x, y, qRgb(30 * x, 60 * y, 11 * (letter - 'a')));
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
}

class GalleryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(VoicingFiles::of(temp.root(), "V").folder);
        for (char letter : std::string("abcdefgpq"))
            writePicture(VoicingFiles::of(temp.root(), "V").picture(letter), letter);
        test::writeFile(VoicingFiles::of(temp.root(), "V").spectrum(),
                        std::vector<std::uint8_t>(16 * 32768, 0));
        test::writeFile(VoicingFiles::of(temp.root(), "V").noise(),
                        test::waveFile(2, 8000, 16, std::vector<std::uint8_t>(131072, 0)));
        outside = folder.path() / "outside.png";
        writePicture(outside, 'g');
        test::writeFile(folder.path() / "not a picture.png", {1, 2, 3});
        const std::string visuals = "aB\r\nbb\r\nbq\r\nAA\r\n9g\r\nm" + outside.string() + "\r\nn" +
                                    (folder.path() / "missing.png").string() + "\r\no" +
                                    (folder.path() / "not a picture.png").string() + "\r\n";
        test::writeFile(temp.root().source() / "visuals.txt", {visuals.begin(), visuals.end()});

        window = std::make_unique<MainWindow>(program);
        window->hooks().showSplash = [] {};
        window->hooks().deviceDescriptions = {};
        window->hooks().message = [](const std::string&) {};
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->startUp();
        window->findChild<QComboBox*>("Listings")->setCurrentIndex(0);
    }

    ImageView* view(const char* name) const { return window->findChild<ImageView*>(name); }
    ImageView* matrix() const { return view("Matrix"); }
    QString label(const char* name) const { return window->findChild<QLabel*>(name)->text(); }
    GalleryState& gallery() { return window->state().gallery; }

    // The picture of letter as the gallery should show it.
    QImage expected(char letter, bool transposed, int depth = 0) const {
        ImageView reference;
        reference.showPicture(
            QString::fromStdString(VoicingFiles::of(temp.root(), "V").picture(letter).string()));
        if (transposed) {
            reference.colourTurn(50, 0, 0);
            reference.rotate(90.0);
            reference.mirror();
        }
        reference.setContrast(depth);
        return reference.picture();
    }

    test::TempRoot temp;
    test::TempFolder folder;
    fs::path outside;
    ProgramState program{temp.root(), {}, {}};
    std::unique_ptr<MainWindow> window;
};

TEST_F(GalleryTest, ThumbnailSevenShowsTheRealMagnitudeMatrixTransposed) {
    QTest::mouseClick(view("Selector(7)"), Qt::LeftButton);
    EXPECT_EQ(matrix()->picture(), expected('b', true));
    EXPECT_EQ(matrix()->picture().size(), QSize(4, 8));
    EXPECT_EQ(label("Selectee"), "Real Magnitude Matrix");
    EXPECT_EQ(label("Orientation"), "Orientation: (y/x)");
    EXPECT_EQ(label("Contrast"), "Depth: 0.00");
    EXPECT_EQ(matrix()->geometry(), QRect(22, 22, 512, 512));
    EXPECT_TRUE(window->findChild<QScrollBar*>("Depth")->isEnabled());
    EXPECT_TRUE(window->findChild<QCheckBox*>("Resize")->isEnabled());

    // The secondary pick: 256 pixels whatever Resize says.
    QTest::mouseClick(view("Selector(2)"), Qt::RightButton);
    EXPECT_EQ(matrix()->picture(), expected('c', false));
    EXPECT_EQ(matrix()->geometry(), QRect(150, 150, 256, 256));
    EXPECT_EQ(label("Orientation"), "Orientation: (x/y)");
}

TEST_F(GalleryTest, SavePictureAsKeepsTheFileOrWritesThePictureAsShown) {
    GalleryPanel& panel = window->gallery();
    std::vector<std::string> messages;
    panel.message = [&](const std::string& text) { messages.push_back(text); };
    const fs::path out = folder.path() / "saved";
    fs::create_directories(out);
    QString answer;
    QStringList asked;
    panel.askSaveFile = [&](const QString& kind, const QString&, const QString& name, const QString&) {
        asked << kind + ":" + name;
        return answer;
    };
    const auto save = [&](const fs::path& file) {
        answer = QString::fromStdString(file.string());
        QMenu* menu = panel.matrixMenu();
        EXPECT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions()[0]->text(), QString::fromUtf8("Save picture as\u2026"));
        EXPECT_TRUE(menu->actions()[0]->isEnabled());
        menu->actions()[0]->trigger();
        delete menu;
    };

    // Shown untreated: the stored file byte for byte under a .png name, the picture under .bmp.
    QTest::mouseClick(view("Selector(2)"), Qt::LeftButton);
    ASSERT_EQ(matrix()->picture(), expected('c', false));
    save(out / "as stored.png");
    EXPECT_EQ(test::readFile(out / "as stored.png"),
              test::readFile(VoicingFiles::of(temp.root(), "V").picture('c')));
    EXPECT_EQ(asked.first(), "picture:V (c).png");
    save(out / "bitmap.bmp");
    EXPECT_EQ(
        QImage(QString::fromStdString((out / "bitmap.bmp").string())).convertToFormat(QImage::Format_RGB32),
        matrix()->picture());

    // Transposed and turned: the picture as shown; a name without an extension becomes a PNG.
    QTest::mouseClick(view("Selector(7)"), Qt::LeftButton);
    save(out / "shown");
    const QImage shown(QString::fromStdString((out / "shown.png").string()));
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), expected('b', true));
    EXPECT_TRUE(messages.empty());

    // A name no picture format has, or a folder that is not there: a message and no file.
    save(out / "picture.xyz");
    save(folder.path() / "missing" / "picture.png");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("picture.xyz"), std::string::npos);
    EXPECT_NE(messages[1].find("missing"), std::string::npos);
    EXPECT_FALSE(fs::exists(out / "picture.xyz"));
    EXPECT_FALSE(fs::exists(folder.path() / "missing"));
}

// A picture whose name is not valid text (legal on Linux) is found, shown, and kept byte for byte.
TEST_F(GalleryTest, SavePictureAsKeepsAStoredFileWhoseNameIsNotText) {
    const fs::path stored = folder.path() / "Tak\xe9 \xff (c).png";
    const QImage picture = loadPicture(VoicingFiles::of(temp.root(), "V").picture('c'));
    ASSERT_TRUE(savePng(picture, stored)); // the program's own PNG bytes, which Qt's writer would not repeat
    GalleryPanel& panel = window->gallery();
    ASSERT_TRUE(panel.canShow(stored));
    panel.show(kMatrixView, stored);
    ASSERT_EQ(matrix()->picture(), picture);

    std::vector<std::string> messages;
    panel.message = [&](const std::string& text) { messages.push_back(text); };
    QString suggested;
    const fs::path copy = folder.path() / "copy.png";
    panel.askSaveFile = [&](const QString&, const QString&, const QString& name, const QString&) {
        suggested = name;
        return QString::fromStdString(copy.string());
    };
    QMenu* menu = panel.matrixMenu();
    menu->actions()[0]->trigger();
    delete menu;
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(suggested, QString::fromUtf8("Tak\uFFFD \uFFFD (c).png"));
    EXPECT_EQ(test::readFile(copy), test::readFile(stored));
}

TEST_F(GalleryTest, DepthRepeatsTheLastPrimaryPickEvenOverAPortacle) {
    QTest::mouseClick(view("Selector(7)"), Qt::LeftButton);
    QTest::mouseClick(window->findChild<QPushButton*>("Portacles"), Qt::LeftButton);
    ASSERT_EQ(label("Selectee"), "Magnitude Portacle");
    window->findChild<QScrollBar*>("Depth")->setValue(35);
    EXPECT_EQ(label("Contrast"), "Depth: 0.35");
    EXPECT_EQ(label("Selectee"), "Real Magnitude Matrix");
    EXPECT_EQ(matrix()->picture(), expected('b', true, 35));
}

TEST_F(GalleryTest, ClearingDynamicPhaseUndoesTheHueTheTicksTurned) {
    QTest::mouseClick(view("Selector(3)"), Qt::LeftButton);
    const QImage picked = matrix()->picture();
    for (int i = 0; i < 3; ++i) window->chromaTick();
    EXPECT_NE(matrix()->picture(), picked);

    QTest::mouseClick(window->findChild<QCheckBox*>("Dynamics"), Qt::LeftButton);
    EXPECT_FALSE(gallery().dynamicPhaseOn);
    EXPECT_EQ(matrix()->picture(), picked);
    window->chromaTick();
    EXPECT_EQ(matrix()->picture(), picked);

    QTest::mouseClick(window->findChild<QCheckBox*>("Dynamics"), Qt::LeftButton);
    window->chromaTick();
    EXPECT_NE(matrix()->picture(), picked);
}

TEST_F(GalleryTest, PortaclesGiveTheGreyMagnitudePortacleThenTheChromaphasePortacle) {
    auto* portacles = window->findChild<QPushButton*>("Portacles");
    QTest::mouseClick(portacles, Qt::LeftButton);
    const QImage grey = matrix()->picture();
    ASSERT_FALSE(grey.isNull());
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb c = grey.pixel(x, y);
            EXPECT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << x << "," << y;
        }
    QTest::mouseClick(portacles, Qt::LeftButton);
    EXPECT_EQ(label("Selectee"), "Chromaphase Portacle");
    EXPECT_EQ(matrix()->picture(), expected('q', false));

    // Without the magnitude portacle the button gives up until the next load.
    fs::remove(VoicingFiles::of(temp.root(), "V").picture('p'));
    QTest::mouseClick(portacles, Qt::LeftButton);
    EXPECT_FALSE(portacles->isEnabled());
    EXPECT_EQ(label("Selectee"), "Chromaphase Portacle");
}

TEST_F(GalleryTest, ShortcutsInPresentationFollowTheLastEntryForTheirKey) {
    QTest::mouseClick(view("Selector(0)"), Qt::LeftButton);
    QTest::mouseClick(matrix(), Qt::LeftButton);
    ASSERT_TRUE(gallery().presentation);
    EXPECT_EQ(matrix()->geometry(), QRect(144, 44, 512, 512));
    EXPECT_TRUE(window->findChild<QWidget*>("Blanker")->isVisible());

    // aB: the picture of letter b transposed.
    QTest::keyClick(window.get(), 'a');
    EXPECT_EQ(matrix()->picture(), expected('b', true));
    EXPECT_EQ(label("Orientation"), "Orientation: (y/x)");
    EXPECT_EQ(label("Selectee"), "Real Magnitude Matrix");

    // "bb" then "bq": the later entry wins.
    QTest::keyClick(window.get(), 'b');
    EXPECT_EQ(matrix()->picture(), expected('q', false));
    EXPECT_EQ(label("Selectee"), "Chromaphase Portacle");
    EXPECT_EQ(label("Orientation"), "Orientation: (x/y)");

    // Upper-case A is a key of its own: "AA" shows the picture of letter a transposed.
    QTest::keyClick(window.get(), 'A', Qt::ShiftModifier);
    EXPECT_EQ(matrix()->picture(), expected('a', true));

    // A path outside the root: shown, without a title, orientation or depth.
    QTest::keyClick(window.get(), 'm');
    EXPECT_EQ(matrix()->picture().size(), QSize(8, 4));
    EXPECT_EQ(label("Selectee"), "");
    EXPECT_EQ(label("Orientation"), "");
    EXPECT_FALSE(gallery().depthEnabled);

    // A missing file, a file that is no picture and a key without an entry change nothing.
    const QImage shown = matrix()->picture();
    for (char key : {'n', 'o', 'z'}) {
        QTest::keyClick(window.get(), key);
        EXPECT_EQ(matrix()->picture(), shown) << key;
    }

    // "Data Page" goes under the curtain and comes back with it at once, not at the next tick.
    QPushButton* showData = window->findChild<QPushButton*>("ShowData");
    EXPECT_FALSE(showData->isVisible());
    QTest::mouseClick(matrix(), Qt::LeftButton);
    EXPECT_FALSE(gallery().presentation);
    EXPECT_FALSE(window->findChild<QWidget*>("Blanker")->isVisible());
    EXPECT_EQ(matrix()->geometry(), QRect(22, 22, 512, 512));
    EXPECT_TRUE(showData->isVisible());
}

// The summary chart by its key after a secondary pick: the title keeps the matrix's name, as it
// does for any picture it has no name for, and names the chart beside it; the chart, shrunk into
// the 256-pixel view, shows whole at its own size in the view's tool tip.
TEST_F(GalleryTest, TheSummaryChartByItsKeyIsNamedBesideTheTitleAndShownWholeInTheToolTip) {
    const fs::path chart = VoicingFiles::of(temp.root(), "V").picture('g');
    QImage big(789, 530, QImage::Format_RGB32);
    big.fill(Qt::darkBlue);
    ASSERT_TRUE(big.save(QString::fromStdString(chart.string())));
    QTest::mouseClick(view("Selector(9)"), Qt::RightButton);
    ASSERT_EQ(matrix()->geometry(), QRect(150, 150, 256, 256));
    EXPECT_EQ(matrix()->toolTip(), "Imaginary Chromaphase Matrix");

    QTest::keyClick(window.get(), '9');
    EXPECT_EQ(matrix()->picture().size(), QSize(789, 530));
    EXPECT_EQ(matrix()->geometry(), QRect(150, 150, 256, 256));
    EXPECT_EQ(label("Selectee"), "Imaginary Chromaphase Matrix");
    EXPECT_EQ(label("Orientation"), "Orientation: (x/y)");
    EXPECT_EQ(label("Contrast"), "Depth: 0.00");
    EXPECT_EQ(window->findChild<QLabel*>("Selectee")->toolTip(), "Shown: Summary chart");
    EXPECT_EQ(matrix()->accessibleName(), "Summary chart");
    const QString tip = matrix()->toolTip();
    EXPECT_TRUE(tip.startsWith("<img src=\"file://") &&
                tip.contains("V (g).png\" width=\"789\" height=\"530\">") && tip.endsWith("Summary chart"))
        << tip.toStdString();

    // A primary pick names its matrix alone; at twice the size the 512-pixel view shows the chart
    // larger than its own size, and the tool tip only names it.
    window->resize(1600, 1200);
    QTest::mouseClick(view("Selector(0)"), Qt::LeftButton);
    EXPECT_EQ(window->findChild<QLabel*>("Selectee")->toolTip(), "");
    QTest::keyClick(window.get(), '9');
    EXPECT_EQ(matrix()->toolTip(), "Summary chart");
}

struct WindowSize {
    int width, height;
    double scale;
};

// The same window scaled to sizes other than its 800 × 600 layout: clicks at a control's logical
// place reach it, places the procedures give later stay logical, and the fonts grow with the window.
// Set QUENMOOR_SCREENSHOTS to a folder to keep a picture of each size.
class ScaledMainWindowTest : public GalleryTest, public ::testing::WithParamInterface<WindowSize> {
  protected:
    void SetUp() override {
        GalleryTest::SetUp();
        window->resize(GetParam().width, GetParam().height);
        QCoreApplication::processEvents();
    }

    LogicalLayout& layout() { return window->logicalLayout(); }

    // A press and release on the window at a logical point, routed to whatever widget lies there.
    void clickAt(QPoint logical, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(window->windowHandle(), button, {},
                          layout().toWindow(QPointF(logical) + QPointF(0.5, 0.5)));
    }
};

TEST_P(ScaledMainWindowTest, LayoutScalesUniformlyAndCentres) {
    const WindowSize size = GetParam();
    EXPECT_DOUBLE_EQ(layout().scale(), size.scale);
    const QRect stage = layout().stage();
    EXPECT_EQ(stage.center(), window->rect().center());
    EXPECT_TRUE(window->rect().contains(stage));

    auto* exit = window->findChild<QPushButton*>("Done");
    EXPECT_EQ(layout().logicalGeometry(exit), QRect(751, 565, 40, 26));
    EXPECT_NEAR(exit->width(), 40 * size.scale, 1.0);
    EXPECT_EQ(exit->pos(), layout().toWindow(QPointF(751, 565)));
    EXPECT_NEAR(exit->font().pointSizeF(), 12 * size.scale, 0.01);
    // The version line keeps its pixel font, scaled.
    EXPECT_NEAR(window->findChild<QLabel*>("Version")->font().pixelSize(), 7 * size.scale, 0.5);
    // So do the check boxes' indicators, and the arrows of the bars: square at every scale.
    auto* resize = window->findChild<QCheckBox*>("Resize");
    EXPECT_NEAR(resize->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, resize),
                QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth) * size.scale, 0.5);
    auto* depth = window->findChild<QScrollBar*>("Depth");
    EXPECT_EQ(depth->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, depth), depth->height());

    if (const QByteArray dir = qgetenv("QUENMOOR_SCREENSHOTS"); !dir.isEmpty())
        window->grab().save(QStringLiteral("%1/main-window-%2x%3.png")
                                .arg(QString::fromLocal8Bit(dir))
                                .arg(size.width)
                                .arg(size.height));
}

TEST_P(ScaledMainWindowTest, ClicksAtLogicalPlacesPickThumbnailsAndLaterPlacesStayLogical) {
    const QRect selector7 = layout().logicalGeometry(view("Selector(7)"));
    clickAt(selector7.center());
    EXPECT_EQ(window->state().gallery.currentMatrix, 7);
    EXPECT_EQ(view("Selector(7)")->accessibleName(), "Real Magnitude Matrix");
    EXPECT_EQ(window->findChild<QLabel*>("Selectee")->text(), "Real Magnitude Matrix");

    // The secondary pick moves the large view to a new logical place, which is then scaled.
    const QRect selector2 = layout().logicalGeometry(view("Selector(2)"));
    clickAt(selector2.center(), Qt::RightButton);
    ImageView* matrix = view("Matrix");
    EXPECT_EQ(layout().logicalGeometry(matrix), QRect(150, 150, 256, 256));
    EXPECT_EQ(matrix->pos(), layout().toWindow(QPointF(150, 150)));
    EXPECT_NEAR(matrix->width(), 256 * GetParam().scale, 1.0);
    // Scaled once: the view paints the picture at its own, physical, size.
    EXPECT_EQ(matrix->displayImage().size(), matrix->size());

    // A click on a place the large view covers reaches it at every scale.
    clickAt(QPoint(278, 278));
    EXPECT_TRUE(window->state().gallery.presentation);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledMainWindowTest,
                         ::testing::Values(WindowSize{800, 600, 1.0}, WindowSize{1200, 900, 1.5},
                                           WindowSize{1600, 1200, 2.0}, WindowSize{1920, 1080, 1.8}));

TEST_F(GalleryTest, ControlsWhoseCaptionsDoNotSayWhatTheyDoCarryToolTips) {
    for (const char* name :
         {"Resize", "Dynamics", "Portacles", "ShowData", "Divisor(0)", "Divisor2(4)", "Noise3"})
        EXPECT_FALSE(window->findChild<QWidget*>(name)->toolTip().isEmpty()) << name;
}

// Tab reaches every control shown, once, in reading order: the large view, the thumbnails and the
// right-hand column from the top, then the bottom bar; under a secondary channel's panel, the panel's
// controls take the covered ones' turn.
TEST_F(GalleryTest, TabWalksTheShownControlsInReadingOrder) {
    QTest::mouseClick(view("Selector(0)"), Qt::LeftButton);
    // Of each group of options, Tab reaches the chosen one; the arrow keys move the choice.
    EXPECT_EQ(
        test::tabWalk(window.get(), "Selector(0)").join(' ').toStdString(),
        "Selector(0) Selector(1) Selector(2) Selector(3) Selector(4) Selector(5) Selector(6) Selector(7) "
        "Selector(8) Selector(9) Selector(10) Selector(11) Resize Dynamics Depth iDensity Density Divisor(0) "
        "Compute Jump2 Portacles ShowData Listings Processing Done Matrix");
    // Return on a thumbnail picks it.
    QTest::keyClick(view("Selector(7)"), Qt::Key_Return);
    EXPECT_EQ(gallery().currentMatrix, 7);

    QTest::mouseClick(window->findChild<QPushButton*>("Jump2"), Qt::LeftButton);
    EXPECT_EQ(
        test::tabWalk(window.get(), "Devices2").join(' ').toStdString(),
        "Devices2 iDensity2 Density2 Divisor2(0) Compute2 Jump3 Portacles ShowData Listings Processing Done "
        "Matrix Selector(0) Selector(1) Selector(2) Selector(3) Selector(4) Selector(5) Selector(6) "
        "Selector(7) "
        "Selector(8) Selector(9) Selector(10) Selector(11)");
}

// Return on the large view starts presentation, where the view is all the keyboard reaches, and
// Escape ends it. The data page and its summary chart picture cover the gallery: Tab reaches
// nothing under them, and Escape goes back to the large view, as "close" and a click on the
// picture do.
TEST_F(GalleryTest, ReturnStartsPresentationAndEscapeLeavesItAndTheDataPage) {
    QTest::mouseClick(view("Selector(0)"), Qt::LeftButton);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    matrix()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(matrix(), Qt::Key_Return);
    ASSERT_TRUE(gallery().presentation);
    EXPECT_EQ(test::tabWalk(window.get(), "Matrix").join(' ').toStdString(), "Matrix");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(gallery().presentation);
    EXPECT_FALSE(window->findChild<QWidget*>("Blanker")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), matrix());

    // Presentation by a click leaves the keyboard on the view, not on a control under the curtain.
    window->findChild<QComboBox*>("Listings")->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(matrix(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), matrix());
    QTest::keyClick(matrix(), Qt::Key_Return);
    EXPECT_FALSE(gallery().presentation);

    const std::string bottom = " Listings Processing Done";
    auto* showData = window->findChild<QPushButton*>("ShowData");
    QTest::mouseClick(showData, Qt::LeftButton);
    ASSERT_TRUE(window->state().dataPage.mapsVisible);
    EXPECT_EQ(test::tabWalk(window.get(), "SpectraType(0)").join(' ').toStdString(),
              "SpectraType(0) SpectraType(1) SpectraType(2) SpectraData SpectraZoom SpectraExit" + bottom);
    QTest::keyClick(window->findChild<QPushButton*>("SpectraZoom"), Qt::Key_Escape);
    EXPECT_FALSE(window->state().dataPage.mapsVisible);
    EXPECT_TRUE(matrix()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), matrix());

    QTest::mouseClick(showData, Qt::LeftButton);
    QTest::mouseClick(window->findChild<QPushButton*>("SpectraData"), Qt::LeftButton);
    ASSERT_TRUE(view("DataPage")->isVisible());
    EXPECT_EQ(test::tabWalk(window.get(), "DataPage").join(' ').toStdString(), "DataPage" + bottom);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(view("DataPage")->isVisible());
    EXPECT_FALSE(window->findChild<QWidget*>("Blanker")->isVisible());
    EXPECT_TRUE(matrix()->isVisible());

    // By the keyboard alone, each button that hides itself hands the keyboard to what comes up.
    const std::pair<const char*, const char*> presses[] = {
        {"ShowData", "SpectraType(0)"}, {"SpectraData", "DataPage"}, {"DataPage", "Matrix"}};
    for (const auto& [pressed, focused] : presses) {
        auto* control = window->findChild<QWidget*>(pressed);
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key_Space);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), focused) << pressed;
    }
}

// Whatever kind of control has the keyboard, a frame in the focus colour shows round it.
TEST_F(GalleryTest, TheControlWithTheKeyboardIsFramedInTheFocusColour) {
    QTest::mouseClick(view("Selector(0)"), Qt::LeftButton);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const char* name : {"Matrix", "Selector(4)", "Depth", "Resize", "Portacles", "Listings", "Done"}) {
        auto* control = window->findChild<QWidget*>(name);
        ASSERT_TRUE(control) << name;
        EXPECT_TRUE(test::framedInFocusColour(window.get(), control)) << name;
    }
    // In a window twice the size the frame follows the control to its scaled place.
    window->resize(1600, 1200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(test::framedInFocusColour(window.get(), window->findChild<QWidget*>("Selector(11)")));
}

// The Menu key and Shift+F10 open the context menu of the control that has the keyboard, at the
// control: the catalogue's, the large view's, and on the data page the strips'.
TEST_F(GalleryTest, TheMenuKeyAndShiftF10OpenTheFocusedControlsMenu) {
    QTest::mouseClick(view("Selector(0)"), Qt::LeftButton);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The menu opens at the middle of the control, or of the view whose menu it is.
    const auto opens = [this](const char* name, const QString& first, const char* view = nullptr) {
        auto* control = window->findChild<QWidget*>(name);
        control->setFocus(Qt::TabFocusReason);
        const QWidget* at = view ? window->findChild<QWidget*>(view) : control;
        const QPoint middle = at->mapToGlobal(at->rect().center());
        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
              std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
            const test::OpenedMenu menu = test::menuOpenedBy(control, key, modifiers);
            ASSERT_FALSE(menu.actions.isEmpty()) << name << " " << QTest::toString(key);
            EXPECT_EQ(menu.actions.first(), first) << name;
            EXPECT_TRUE(menu.geometry.adjusted(-1, -1, 1, 1).contains(middle))
                << name << " " << QTest::toString(menu.geometry) << " " << QTest::toString(middle);
        }
    };
    opens("Listings", QString::fromUtf8("Rename voicing\u2026"));
    opens("Matrix", QString::fromUtf8("Save picture as\u2026"));
    // F10 alone opens nothing.
    EXPECT_TRUE(test::menuOpenedBy(matrix(), Qt::Key_F10).actions.isEmpty());
    QTest::mouseClick(window->findChild<QPushButton*>("ShowData"), Qt::LeftButton);
    opens("SpectraZoom", QString::fromUtf8("Export spectrum as CSV\u2026"), "SpectraMap");
}

// Choosing a voicing by the keyboard leaves the keyboard on the list of voicings, although the load
// disables the list for a moment: it must not be left on "Exit".
TEST_F(GalleryTest, AVoicingChosenByTheKeyboardLeavesTheKeyboardOnTheList) {
    fs::copy(VoicingFiles::of(temp.root(), "V").folder, temp.root().matrices() / "W");
    window->catalogueFolderChanged();
    auto* listings = window->findChild<QComboBox*>("Listings");
    ASSERT_EQ(listings->count(), 2);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    listings->setFocus(Qt::TabFocusReason);
    QTest::keyClick(listings, Qt::Key_Down);
    EXPECT_EQ(window->state().loaded.voicingName, "W");
    EXPECT_EQ(QApplication::focusWidget(), listings);
}

} // namespace
