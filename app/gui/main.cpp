// quenmoor: the desktop program. Opens the main window "Harmonic Experience" on the root folder,
// creating whatever of the installed layout is missing first, and on a newcomer's first start the
// demo recording; hands the main window the processing window.

#include "quenmoor/analysis/program_state.h"
#include "quenmoor/import/demo_recording.h"
#include "quenmoor/platform/installed_layout.h"
#include "quenmoor/platform/qt/first_exposure_report.h"
#include "quenmoor/platform/qt/window_placement.h"
#include "quenmoor/platform/recorder_launcher.h"
#include "quenmoor/platform/root_folder.h"
#include "quenmoor/processing_window/processing_window_state.h"
#include "quenmoor/processing_window/ui/processing_window.h"
#include "quenmoor/rendering/rendering_files.h"
#include "quenmoor/viewer/ui/main_window.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenmoor"));
    // Lets the desktop match the windows to the menu entry run.sh installs, and so to its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("quenmoor"));

    quenmoor::ProgramState program;
    program.root = quenmoor::defaultRootFolder();
    try {
        quenmoor::ensureInstalledLayout(program.root, quenmoor::renderingLayoutFiles(program.root));
    } catch (const std::exception& e) {
        QMessageBox::critical(
            nullptr, QStringLiteral("Harmonic Experience"),
            QStringLiteral("The program's folders could not be set up under\n%1\n\n%2")
                .arg(QString::fromStdString(program.root.root.string()), QString::fromLocal8Bit(e.what())));
        return 1;
    }
    try {
        // "Record" starts the recorder installed beside this program unless the user put one there.
        const std::filesystem::path recorder =
            std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "quenmoor-recorder";
        if (std::filesystem::exists(recorder))
            quenmoor::ensureRecorderLauncher(quenmoor::recorderProgram(program.root), recorder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quenmoor: the recorder launcher could not be written: %s\n", e.what());
    }
    try {
        quenmoor::ensureDemoRecording(program.root);
    } catch (const std::exception& e) {
        // The demo is a welcome, not a need: the program starts without it.
        std::fprintf(stderr, "quenmoor: the demo recording could not be written: %s\n", e.what());
    }

    quenmoor::MainWindow window(program);
    window.setProcessingWindowFactory([](quenmoor::ProgramState& state, QWidget* parent) {
        return std::unique_ptr<QDialog>(std::make_unique<quenmoor::ProcessingWindow>(state, parent));
    });
    // The window opens where the user left it; the first time it fills the screen.
    const QString settings = QString::fromStdString((program.root.source() / "quenmoor.ini").string());
    if (quenmoor::rememberPlacement(&window, settings, QStringLiteral("MainWindow")))
        window.show();
    else
        window.showMaximized();
    quenmoor::FirstExposureReport::watch(&window);
    window.startUp();
    const int rc = app.exec();
    // Qt 6.4's PulseAudio clean-up can crash at exit: end at once.
    std::fflush(nullptr);
    std::_Exit(rc);
}
