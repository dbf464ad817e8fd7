// The main window filling a 1920 × 1080 screen with a processed voicing shown: one full repaint of
// every widget, and a change of window size that places and scales every control again. The goal
// for a repaint is one frame at 60 Hz (16 ms).

#include "bench_support.h"
#include "quenmoor/platform/qt/png_conversion.h"
#include "quenmoor/viewer/ui/gallery_panel.h"
#include "quenmoor/viewer/ui/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <iostream>

using namespace quenmoor;

namespace {

struct ShownVoicing {
    ShownVoicing() {
        made = processBenchVoicing(root.program, convertBitmapsToPng);

        window.hooks().showSplash = [] {};
        window.hooks().deviceDescriptions = {};
        window.hooks().message = [](const std::string& text) { std::cerr << text << "\n"; };
        window.resize(1920, 1080);
        window.show();
        window.startUp();
        window.findChild<QComboBox*>("Listings")->setCurrentIndex(0);
        emit window.gallery().thumbnailPicked(0);
        QCoreApplication::processEvents();
        // QUENMOOR_SCREENSHOTS names a folder to keep pictures of the window in.
        if (const QByteArray dir = qgetenv("QUENMOOR_SCREENSHOTS"); !dir.isEmpty())
            saveScreenshots(QString::fromLocal8Bit(dir));
    }

    // The window maximised, then at its own 800 × 600 with the secondary channel's rendering made;
    // back to 1920 × 1080 with the primary channel after.
    void saveScreenshots(const QString& dir) {
        window.grab().save(dir + QStringLiteral("/main-window-1920x1080.png"));
        window.resize(800, 600);
        QTest::mouseClick(window.findChild<QPushButton*>("Jump2"), Qt::LeftButton);
        window.findChild<QScrollBar*>("iDensity2")->setValue(3000);
        window.findChild<QScrollBar*>("Density2")->setValue(4000);
        QTest::mouseClick(window.findChild<QRadioButton*>("Divisor2(2)"), Qt::LeftButton);
        QTest::mouseClick(window.findChild<QPushButton*>("Compute2"), Qt::LeftButton);
        QCoreApplication::processEvents();
        window.grab().save(dir + QStringLiteral("/main-window-channels.png"));
        QTest::mouseClick(window.findChild<QPushButton*>("Return1"), Qt::LeftButton);
        window.resize(1920, 1080);
        QCoreApplication::processEvents();
    }

    BenchRoot root;
    RunOutcome made;
    MainWindow window{root.program};
};

void BM_MainWindowRepaint1920x1080(benchmark::State& state) {
    ShownVoicing shown;
    if (!shown.made.ok) {
        state.SkipWithError(shown.made.message.c_str());
        return;
    }
    for (auto _ : state) shown.window.repaint();
}
BENCHMARK(BM_MainWindowRepaint1920x1080)->Unit(benchmark::kMillisecond);

void BM_MainWindowRescale(benchmark::State& state) {
    ShownVoicing shown;
    bool large = false;
    for (auto _ : state) {
        large = !large;
        shown.window.resize(large ? QSize(1600, 1200) : QSize(1920, 1080));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_MainWindowRescale)->Unit(benchmark::kMillisecond);

} // namespace

// The offscreen platform needs no display and paints as the screen's raster engine does.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return runBenchmarks(argc, argv);
}
