// The main window driven through its widgets on the offscreen platform: start-up with its splash,
// "Process New Voicing" with a whole processing run, the device lists and "Exit".

#include "quenmoor/platform/files.h"
#include "quenmoor/processing_window/ui/processing_window.h"
#include "quenmoor/viewer/ui/main_window.h"
#include "quenmoor/viewer/ui/splash.h"

#include "test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace fs = std::filesystem;
using namespace quenmoor;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Acts on the splash as soon as it is shown modally.
void whenSplashShown(std::function<void(QWidget* splash)> act) {
    // The function is held in a shared pointer captured by itself so each retry can schedule
    // another copy. It polls every 10 ms until a visible modal widget named "Form3" is active,
    // then acts once. The first check is queued before startUp, and the tests expect it to run
    // while startUp is still going.
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [attempt, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == "Form3" && modal->isVisible()) {
            act(modal);
            return;
        }
        QTimer::singleShot(10, *attempt);
    };
    QTimer::singleShot(0, *attempt);
}

// Clicks the splash as soon as it is shown; counts the clicks and keeps its caption.
void clickSplashWhenShown(int& clicks, QString& caption) {
    // The counters are captured by reference. The callers pass fixture members, so they outlive
    // the timer.
    whenSplashShown([&clicks, &caption](QWidget* modal) {
        ++clicks;
        caption = modal->windowTitle();
        EXPECT_EQ(modal->size(), QSize(320, 240));
        // (160, 120) is the centre of the 320x240 splash.
        QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(160, 120));
    });
}

class MainWindowTest : public ::testing::Test {
  protected:
    // The splash watcher must be armed before startUp, because the splash is shown and dismissed
    // within that call. Exactly one click is then expected.
    void startUp() {
        form = std::make_unique<MainWindow>(program);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        clickSplashWhenShown(splashClicks, splashCaption);
        form->startUp();
        ASSERT_EQ(splashClicks, 1);
        EXPECT_EQ(splashCaption, "r20040222");
    }

    QComboBox* combo(const char* name) const { return form->findChild<QComboBox*>(name); }
    QWidget* blanker() const { return form->findChild<QWidget*>("Blanker"); }
    // Hands the main window the processing window, as the program's main does, and lets the test
    // act on each one just before it is shown.
    void whenProcessingWindowOpens(std::function<void(ProcessingWindow&)> opened) {
        // The test's callback runs on each new window before the factory returns it, so hooks and
        // timers can be set before it is shown.
        form->setProcessingWindowFactory([opened](ProgramState& state, QWidget* parent) {
            auto window = std::make_unique<ProcessingWindow>(state, parent);
            opened(*window);
            return std::unique_ptr<QDialog>(std::move(window));
        });
    }
    QStringList entries(const char* name) const {
        QStringList texts;
        for (int i = 0; i < combo(name)->count(); ++i) texts << combo(name)->itemText(i);
        return texts;
    }

    test::TempRoot temp;
    ProgramState program{temp.root(), {}, {}};
    std::unique_ptr<MainWindow> form;
    int splashClicks = 0;
    QString splashCaption;
};

// Run again with QT_SCALE_FACTOR=1.5 (see tests/CMakeLists.txt): the splash is drawn for the
// screen's own pixels, not drawn small and enlarged.
TEST(SplashTest, IsDrawnAtTheScreensPixelRatio) {
    Splash splash;
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    EXPECT_EQ(splash.size(), QSize(320, 240));
    const double ratio = splash.devicePixelRatioF();
    // The grab is in device pixels. At ratio 1.5 it is 480x360 and must equal
    // makeSplashPicture(1.5) pixel for pixel.
    const QImage shown = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.size(), QSize(320, 240) * ratio);
    EXPECT_EQ(shown, makeSplashPicture(ratio));
}

// A key dismisses the splash as a click does, as its tool tip says; a modifier alone does not.
TEST_F(MainWindowTest, AnyKeyDismissesTheSplash) {
    form = std::make_unique<MainWindow>(program);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    bool stayedForShift = false;
    QString tip;
    whenSplashShown([&](QWidget* splash) {
        tip = splash->toolTip();
        // Visibility is read between Shift and X, so a Shift press that closed the splash would
        // fail the test.
        QTest::keyClick(splash, Qt::Key_Shift);
        stayedForShift = splash->isVisible();
        QTest::keyClick(splash, Qt::Key_X);
    });
    form->startUp();
    EXPECT_TRUE(stayedForShift);
    EXPECT_EQ(tip, "click or press any key");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The keyboard starts on the list of voicings.
    EXPECT_EQ(form->focusWidget(), combo("Listings"));
}

TEST_F(MainWindowTest, StartUpListsTheCatalogueUnderTheCurtain) {
    // With device.cfg removed, start-up writes it back as two empty CRLF lines.
    fs::remove(temp.root().source() / "device.cfg");
    // "!source" is never listed. The rest are sorted without regard to case: "A voicing" before "b
    // voicing".
    for (const char* name : {"b voicing", "A voicing", "!source"})
        fs::create_directories(temp.root().matrices() / name);
    // The blank middle line of visuals.txt is skipped, leaving two keys.
    const std::string visuals = "1a\r\n\r\n2b\r\n";
    test::writeFile(temp.root().source() / "visuals.txt", {visuals.begin(), visuals.end()});
    startUp();

    EXPECT_EQ(form->windowTitle(), "Harmonic Experience");
    const auto cfg = test::readFile(temp.root().source() / "device.cfg");
    EXPECT_EQ(std::string(cfg.begin(), cfg.end()), "\r\n\r\n");
    EXPECT_EQ(entries("Listings"), QStringList({"A voicing", "b voicing"}));
    // Nothing is chosen at start, and the 800x557 curtain stays over the window.
    EXPECT_EQ(combo("Listings")->currentIndex(), -1);
    EXPECT_TRUE(blanker()->isVisible());
    EXPECT_EQ(blanker()->geometry(), QRect(0, 0, 800, 557));
    EXPECT_TRUE(form->findChild<QPushButton*>("Processing")->isEnabled());
    EXPECT_EQ(form->findChild<QLabel*>("Version")->text(), "r20040222");
    const auto* chroma = form->findChild<QTimer*>("Chroma");
    EXPECT_TRUE(chroma->isActive());
    EXPECT_EQ(chroma->interval(), 1024);

    const ViewerState& state = form->state();
    EXPECT_EQ(state.loaded.binWidth, 0.9765625);
    EXPECT_THAT(state.gallery.visualKeys, ElementsAre("1a", "2b"));
    EXPECT_EQ(state.gallery.visualKeyCount, 2);
    EXPECT_EQ(state.gallery.matrixTitles[9], "Imaginary Chromaphase Matrix");
    EXPECT_EQ(state.channels.rendering[3].channelFile, "device_c32k.dv1");
    EXPECT_TRUE(state.gallery.resizeOn && state.gallery.dynamicPhaseOn && state.dataPage.showFlats);
    EXPECT_TRUE(state.loaded.voicingName.empty());
}

TEST_F(MainWindowTest, StartUpCopesWithMissingFiles) {
    fs::remove(temp.root().source() / "visuals.txt");
    fs::remove_all(temp.root().matrices());
    // An empty device.cfg leaves both device lists with no choice (-1).
    test::writeFile(temp.root().source() / "device.cfg", {});
    startUp();
    EXPECT_THAT(form->state().gallery.visualKeys, IsEmpty());
    EXPECT_TRUE(entries("Listings").isEmpty());
    EXPECT_EQ(form->state().devices.secondary.chosen, -1);
    EXPECT_EQ(form->state().devices.tertiary.chosen, -1);
    EXPECT_TRUE(blanker()->isVisible());
}

TEST_F(MainWindowTest, StartUpRestoresTheStoredDevicesOfThePlayers) {
    // Needs the test sound server's null outputs (test.sh starts it).
    const std::string cfg = "Quenmoor_Test_B\r\nQuenmoor_Test_C\r\n";
    test::writeFile(temp.root().source() / "device.cfg", {cfg.begin(), cfg.end()});
    startUp();
    const QStringList outputs = entries("Devices2");
    // Skips rather than fails when the named outputs are absent. When present, both are chosen and
    // device.cfg is left byte for byte as it was.
    if (!outputs.contains("Quenmoor_Test_B") || !outputs.contains("Quenmoor_Test_C"))
        GTEST_SKIP() << "the test sound server is not running";
    EXPECT_EQ(combo("Devices2")->currentText(), "Quenmoor_Test_B");
    EXPECT_EQ(combo("Devices3")->currentText(), "Quenmoor_Test_C");
    const auto after = test::readFile(temp.root().source() / "device.cfg");
    EXPECT_EQ(std::string(after.begin(), after.end()), cfg);
}

TEST_F(MainWindowTest, ProcessNewVoicingRunsAndChoosesTheNewVoicing) {
    // The processed voicing from this file is expected to be named "Low C take2". Afterwards the
    // wave file is found in the completed folder.
    test::writeFile(temp.root().waves() / "Low C, take.2.wav",
                    test::voiceFile(test::sineSamples(20000, 131, 32000, 9000)));
    fs::create_directories(temp.root().matrices() / "an older voicing");
    startUp();

    QRect curtainWhileProcessing;
    bool curtainShownWhileProcessing = false;
    std::vector<std::string> messages;
    int yields = 0, yieldsWithControlsUsable = 0, yieldsWithSurfacesShown = 0, yieldsWithChartShown = 0;
    bool chartShownAfterRun = false, surfacesDrawn = false;
    // Runs when the processing window opens. The curtain is checked there to cover the whole
    // 800x600 window.
    whenProcessingWindowOpens([&](ProcessingWindow& window) {
        curtainWhileProcessing = blanker()->geometry();
        curtainShownWhileProcessing = blanker()->isVisible();
        window.hooks().message = [&](const std::string& text) { messages.push_back(text); };
        // Queued on the window, so the clicks run once the window's event loop is running rather
        // than inside the factory.
        QTimer::singleShot(0, &window, [&] {
            auto* file1 = window.findChild<QListWidget*>("File1");
            auto button = [&](const char* name) { return window.findChild<QPushButton*>(name); };
            ASSERT_EQ(file1->count(), 1);
            QTest::mouseClick(file1->viewport(), Qt::LeftButton, {},
                              file1->visualItemRect(file1->item(0)).center());
            ASSERT_TRUE(button("Sequence")->isEnabled());

            // Chains to the window's own yield so the run still processes events. Each yield
            // counts every control left usable: the file list, Done, Recorder, Sequence and a
            // running Refresher timer.
            const YieldFn windowYield = window.hooks().yield;
            window.hooks().yield = [&, windowYield] {
                windowYield();
                ++yields;
                for (QWidget* control :
                     {static_cast<QWidget*>(file1), static_cast<QWidget*>(button("Done")),
                      static_cast<QWidget*>(button("Recorder")), static_cast<QWidget*>(button("Sequence"))})
                    if (control->isEnabled()) ++yieldsWithControlsUsable;
                if (window.findChild<QTimer*>("Refresher")->isActive()) ++yieldsWithControlsUsable;
                if (window.findChild<QWidget*>("Picture7")->isVisible()) ++yieldsWithChartShown;
                bool shown = true;
                for (int k = 1; k <= 6; ++k)
                    shown &= window.findChild<QWidget*>(QStringLiteral("Picture%1").arg(k))->isVisible();
                if (shown) ++yieldsWithSurfacesShown;
            };
            // The whole processing run happens within this click. Afterwards the list is empty and
            // Done and the Refresher are active again.
            QTest::mouseClick(button("Sequence"), Qt::LeftButton);

            // The summary chart stays on screen until the next recording is chosen.
            chartShownAfterRun = window.findChild<QWidget*>("Picture7")->isVisible();
            // A 256x256 default bitmap counts as not drawn.
            surfacesDrawn = window.state().processing.picture[3] != Bitmap(256, 256);
            EXPECT_TRUE(button("Done")->isEnabled());
            EXPECT_TRUE(window.findChild<QTimer*>("Refresher")->isActive());
            EXPECT_EQ(file1->count(), 0);
            QTest::mouseClick(button("Done"), Qt::LeftButton);
        });
    });
    QTest::mouseClick(form->findChild<QPushButton*>("Processing"), Qt::LeftButton);

    EXPECT_TRUE(curtainShownWhileProcessing);
    EXPECT_EQ(curtainWhileProcessing, QRect(0, 0, 800, 600));
    EXPECT_THAT(messages, IsEmpty());
    EXPECT_GT(yields, 3);
    EXPECT_EQ(yieldsWithControlsUsable, 0);
    EXPECT_GT(yieldsWithSurfacesShown, 0);
    EXPECT_GT(yieldsWithChartShown, 0);
    EXPECT_TRUE(chartShownAfterRun);
    EXPECT_TRUE(surfacesDrawn);

    EXPECT_EQ(program.processedVoicing, "Low C take2");
    // The new voicing joins the list in case-insensitive order, is chosen and loaded, and the
    // curtain comes down.
    EXPECT_EQ(entries("Listings"), QStringList({"an older voicing", "Low C take2"}));
    EXPECT_EQ(combo("Listings")->currentText(), "Low C take2");
    EXPECT_EQ(form->state().loaded.voicingName, "Low C take2");
    EXPECT_FALSE(blanker()->isVisible());
    EXPECT_TRUE(fs::exists(temp.root().completed() / "Low C, take.2.wav"));
}

TEST_F(MainWindowTest, ClosingTheProcessingWindowWithoutARunChoosesNothing) {
    fs::create_directories(temp.root().matrices() / "kept");
    startUp();
    whenProcessingWindowOpens([&](ProcessingWindow& window) {
        QTimer::singleShot(0, &window, [&window] {
            QTest::mouseClick(window.findChild<QPushButton*>("Done"), Qt::LeftButton);
        });
    });
    QTest::mouseClick(form->findChild<QPushButton*>("Processing"), Qt::LeftButton);
    // Closing with Done leaves the list and its empty choice as they were, with the 557-high
    // curtain back in place.
    EXPECT_EQ(entries("Listings"), QStringList({"kept"}));
    EXPECT_EQ(combo("Listings")->currentIndex(), -1);
    EXPECT_TRUE(blanker()->isVisible());
    EXPECT_EQ(blanker()->geometry(), QRect(0, 0, 800, 557));
}

TEST_F(MainWindowTest, DeviceListChoiceRewritesDeviceCfg) {
    startUp();
    std::vector<std::pair<int, int>> calls;
    form->hooks().setDevice = [&](int channel, int device) { calls.emplace_back(channel, device); };
    form->state().devices.secondary = {{"One", "Two"}, -1};
    form->state().devices.tertiary = {{"Three"}, -1};
    // syncDevices must run after the lists are replaced, so the combo boxes take the new entries.
    form->syncDevices();
    combo("Devices3")->setCurrentIndex(0);
    // The hook gets the list index plus one: index 0 of Devices3 gives (3, 1). device.cfg holds
    // the secondary name, then the tertiary name, whatever order they were chosen in.
    combo("Devices2")->setCurrentIndex(1);
    const auto cfg = test::readFile(temp.root().source() / "device.cfg");
    EXPECT_EQ(std::string(cfg.begin(), cfg.end()), "Two\r\nThree\r\n");
    EXPECT_THAT(calls, ElementsAre(std::pair(3, 1), std::pair(2, 2)));
    // The lists stand in their hidden channel panels.
    EXPECT_EQ(combo("Devices2")->parentWidget()->geometry(), QRect(568, 312, 209, 201));
    EXPECT_FALSE(combo("Devices2")->isVisible());
}

TEST_F(MainWindowTest, ExitEjectsThePlayersThenEnds) {
    startUp();
    std::vector<std::string> steps;
    form->hooks().ejectPlayers = [&] { steps.push_back("eject"); };
    form->hooks().endProgram = [&] { steps.push_back("end"); };
    // The players must be ejected before the program ends.
    QTest::mouseClick(form->findChild<QPushButton*>("Done"), Qt::LeftButton);
    EXPECT_THAT(steps, ElementsAre("eject", "end"));
}

// F1 in either window opens the user guide found beside the program: in the build, the clone's
// docs/ linked where the package installs the guide. A browser widget stands in for the desktop's
// opener and takes the guide's address.
TEST_F(MainWindowTest, F1InEitherWindowOpensTheUserGuide) {
    QTextBrowser opener;
    // Each file URL passed to QDesktopServices::openUrl goes to the browser's setSource slot, so
    // the browser's source is the address that was opened.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "setSource");
    std::vector<std::string> messages;
    // The window's message hook is replaced so any error shows up in `messages`. The source is
    // cleared so the second check cannot pass on the first window's address.
    const auto pressF1 = [&](QWidget& window, std::function<void(const std::string&)>& message) {
        message = [&](const std::string& text) { messages.push_back(text); };
        opener.setSource({});
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_F1);
    };
    const fs::path guide = fs::path(QUENMOOR_BINARY_DIR) / "share/quenmoor/user-guide/user-guide.md";

    form = std::make_unique<MainWindow>(program);
    pressF1(*form, form->hooks().message);
    EXPECT_EQ(fs::path(opener.source().toLocalFile().toStdString()), guide);
    ProcessingWindow processing(program);
    pressF1(processing, processing.hooks().message);
    EXPECT_EQ(fs::path(opener.source().toLocalFile().toStdString()), guide);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // No window may report a message, such as a missing guide.
    EXPECT_THAT(messages, ElementsAre());
}

} // namespace
