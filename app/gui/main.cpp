// quenmoor: the desktop program. Opens the main window "Harmonic Experience" on the root folder,
// creating whatever of the installed layout is missing first, and on a newcomer's first start the
// demo recording; hands the main window the processing window.

#include "quenmoor/analysis/processing_run.h"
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
#include "quenmoor/version/program_version.h"
#include "quenmoor/viewer/ui/main_window.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

namespace {

constexpr const char* kHelp =
    "Usage: quenmoor [OPTION]\n"
    "\n"
    "Opens \"Harmonic Experience\", Quenmoor's main window, on the root folder: the voicings made\n"
    "from recordings of a voice, their nine pictures, their spectral data page and their aural\n"
    "renderings. Its \"Process\" button opens \"Harmonic Processing\", which lists the recordings\n"
    "waiting in the Waves folder, starts the recorder and turns recordings into voicings.\n"
    "\n"
    "The first start creates the root folder's layout and support files and a demo recording; later\n"
    "starts make only what is missing and never overwrite the user's files. F1 in either window\n"
    "opens the user guide.\n"
    "\n"
    "Options:\n"
    "  --help      show this text\n"
    "  --version   print the version and the commit the program was built from\n"
    "\n"
    "Environment:\n"
    "  QUENMOOR_ROOT  the root folder (default: ~/Quenmoor)\n";

} // namespace

int main(int argc, char** argv) {
    // Answered before the window system is opened, so that they work without a desktop.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", quenmoor::versionLine("quenmoor").c_str());
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenmoor"));
    // Lets the desktop match the windows to the menu entry (installed, or written by run.sh), and so
    // to its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("quenmoor"));

    quenmoor::ProgramState program;
    program.root = quenmoor::defaultRootFolder();
    try {
        quenmoor::ensureInstalledLayout(program.root, quenmoor::renderingLayoutFiles(program.root));
        quenmoor::RepairRootFolder(program.root);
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
    window.setVersionLine(QString::fromStdString(quenmoor::versionLine("quenmoor")));
    window.setProcessingWindowFactory([](quenmoor::ProgramState& state, QWidget* parent) {
        return std::unique_ptr<QDialog>(std::make_unique<quenmoor::ProcessingWindow>(state, parent));
    });
    // Frameless and filling the screen, or framed where the user left it after F11.
    const QString settings = QString::fromStdString((program.root.source() / "quenmoor.ini").string());
    quenmoor::keepWindowFrame(&window, settings, QStringLiteral("MainWindow"));
    window.show();
    quenmoor::FirstExposureReport::watch(&window);
    window.startUp();
    const int rc = app.exec();
    // Qt 6.4's PulseAudio clean-up can crash at exit: end at once.
    std::fflush(nullptr);
    std::_Exit(rc);
}
