// quenmoor-recorder: records a voice from a sound input as a "voice" recording (mono 32000 Hz
// 16-bit). "Record" in the processing window starts it with the recording template's full path as
// its only argument; recordings are saved beside the template, in the Waves folder.

#include "quenmoor/analysis/note_names.h"
#include "quenmoor/platform/qt/device_watch.h"
#include "quenmoor/platform/qt/reference_pitch_setting.h"
#include "quenmoor/platform/root_folder.h"
#include "quenmoor/recorder/ui/live_view.h"
#include "quenmoor/recorder/ui/recorder_window.h"
#include "quenmoor/version/program_version.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kHelp =
    "Usage: quenmoor-recorder [TEMPLATE]\n"
    "\n"
    "Records a voice from a sound input as a \"voice\" recording (mono 32000 Hz 16-bit WAV), with a\n"
    "level meter and a clipping warning, and saves each take under a new name in the folder of\n"
    "TEMPLATE, never over TEMPLATE itself. \"Record\" in Quenmoor's processing window starts it with\n"
    "the recording template \"(voice32k).wav\" as TEMPLATE, so that takes land in the Waves folder,\n"
    "where the processing window lists them. Without TEMPLATE it saves in the Waves folder of the\n"
    "root folder.\n"
    "\n"
    "Options:\n"
    "  --help      show this text\n"
    "  --version   print the version and the commit the program was built from\n"
    "\n"
    "Environment:\n"
    "  QUENMOOR_ROOT  the root folder (default: ~/Quenmoor)\n";

// The reference pitch of A4 the user chose in the main window, which keeps it in the root folder's
// settings; 440 Hz without one.
double referencePitch(const std::filesystem::path& recordingTemplate) {
    const std::filesystem::path folder = recordingTemplate.parent_path();
    const quenmoor::RootFolder root = folder.filename() == "Waves"
                                          ? quenmoor::RootFolder{folder.parent_path()}
                                          : quenmoor::defaultRootFolder();
    return quenmoor::clampedReferencePitch(
        quenmoor::storedReferencePitch(root).value_or(quenmoor::kDefaultReferencePitch));
}

} // namespace

int main(int argc, char** argv) {
    // Answered before the window system is opened, so that they work without a desktop.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", quenmoor::versionLine("quenmoor-recorder").c_str());
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenmoor Recorder"));

    quenmoor::RecorderState state;
    state.recordingTemplate =
        argc > 1 ? std::filesystem::path(argv[1]) : quenmoor::defaultRootFolder().waves() / "(voice32k).wav";

    QWidget* dialogParent = nullptr;
    quenmoor::RecorderHooks hooks;
    hooks.message = [&](const std::string& text) {
        QMessageBox::warning(dialogParent, QStringLiteral("Quenmoor Recorder"), QString::fromStdString(text));
    };
    hooks.ask = [&](const std::string& question) {
        return QMessageBox::question(dialogParent, QStringLiteral("Quenmoor Recorder"),
                                     QString::fromStdString(question)) == QMessageBox::Yes;
    };

    // The default input first, then the others in the system's order; the list follows them.
    quenmoor::RecorderWindow window(state, hooks, quenmoor::DeviceWatch::present(QAudioDevice::Input));
    window.followInputs();
    window.liveView()->setReferencePitch(referencePitch(state.recordingTemplate));
    dialogParent = &window;
    window.show();
    window.raise();
    window.activateWindow();
    const int rc = app.exec();
    // Qt 6.4's PulseAudio clean-up can crash at exit: end at once.
    std::fflush(nullptr);
    std::_Exit(rc);
}
