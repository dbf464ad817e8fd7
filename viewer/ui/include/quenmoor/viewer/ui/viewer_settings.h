#pragma once

#include "quenmoor/analysis/messages.h"
#include "quenmoor/platform/root_folder.h"

#include <QString>
#include <QThreadPool>

#include <functional>
#include <string>

class QWidget;

namespace quenmoor {

// The main window's own settings, kept in !source/quenmoor.ini under groups of their own: the
// reference pitch of the note names, the folder each save dialog last used, the voicing shown last
// and the screen's high contrast.

// The reference pitch of A4; 440 Hz when none is kept or the kept one is out of 415..466 Hz. A
// settings file that cannot be read, or a pitch that cannot be kept, is reported through message.
double loadReferencePitch(const RootFolder& root, const MessageFn& message = {});
void saveReferencePitch(const RootFolder& root, double hz, const MessageFn& message = {});

// High contrast on screen for the octave chart and the summary chart; off when none is kept. A
// choice that cannot be kept is reported through message.
bool loadHighContrast(const RootFolder& root);
void saveHighContrast(const RootFolder& root, bool on, const MessageFn& message = {});

// The voicing shown last, to show again at the next start; empty when none is kept.
std::string loadLastVoicing(const RootFolder& root);
void saveLastVoicing(const RootFolder& root, const std::string& voicing);

// Keeps the voicing shown last on a thread of its own, one write after the other, so that showing a
// voicing never waits for the settings file to reach the disk. wait() returns once every write asked
// for has been made; destruction waits as well.
class LastVoicingKeeper {
  public:
    explicit LastVoicingKeeper(RootFolder root);
    ~LastVoicingKeeper();
    LastVoicingKeeper(const LastVoicingKeeper&) = delete;
    LastVoicingKeeper& operator=(const LastVoicingKeeper&) = delete;

    void keep(const std::string& voicing);
    void wait();

  private:
    RootFolder root_;
    QThreadPool writer_;
};

// The folder the dialog of that kind last saved into; the root folder the first time.
QString lastSaveFolder(const RootFolder& root, const QString& kind);
void rememberSaveFolder(const RootFolder& root, const QString& kind, const QString& savedFile);

// Asks for a file to save into: kind names the dialog whose folder is remembered, and the dialog
// offers the suggested name under the caption with the filter. Empty when the user cancels. The
// windows hold one, so that tests can answer in place of a real dialog.
using AskSaveFileFn = std::function<QString(const QString& kind, const QString& caption,
                                            const QString& suggestedName, const QString& filter)>;

// The file filters of the save dialogs.
inline const QString kCsvFilter = QStringLiteral("CSV files (*.csv)");
inline const QString kPngFilter = QStringLiteral("PNG pictures (*.png)");

// The chosen file name, with the extension added when it has none.
QString withExtension(const QString& file, const QString& extension);

// A save dialog starting in the kind's last folder with a suggested file name; remembers the folder
// of the chosen file. Empty when the user cancels.
QString askSaveFile(QWidget* parent, const RootFolder& root, const QString& kind, const QString& caption,
                    const QString& suggestedName, const QString& filter);

} // namespace quenmoor
