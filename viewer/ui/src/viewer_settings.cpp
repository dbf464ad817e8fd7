/*
 * Reads and writes the viewer's choices in an INI file called quenmoor.ini in the root's source
 * folder: the reference pitch, high contrast, the last voicing and the last folder saved to for
 * each kind of file. Writers that sync pass the QSettings status to reportSettings, which calls
 * the message function only on failure. LastVoicingKeeper runs voicing saves on a one-thread pool.
 * askSaveFile opens the save dialog in the remembered folder, and after a save it records the
 * folder of the chosen file.
 */
#include "quenmoor/viewer/ui/viewer_settings.h"

#include "quenmoor/analysis/note_names.h"
#include "quenmoor/platform/qt/high_contrast_setting.h"
#include "quenmoor/platform/qt/reference_pitch_setting.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include <utility>

namespace quenmoor {

namespace {

std::filesystem::path settingsFile(const RootFolder& root) {
    return root.source() / "quenmoor.ini";
}

QSettings settingsOf(const RootFolder& root) {
    return QSettings(QString::fromStdString(settingsFile(root).string()), QSettings::IniFormat);
}

// Says what went wrong with the settings file, if anything did.
void reportSettings(const QSettings& settings, const RootFolder& root, const std::string& doing,
                    const MessageFn& message) {
    // A FormatError means the file could not be parsed. Any other failure is reported as an access
    // problem.
    if (settings.status() == QSettings::NoError) return;
    const char* why =
        settings.status() == QSettings::FormatError ? "it is not a settings file" : "it cannot be accessed";
    showMessage(message, "Could not " + doing + " \"" + settingsFile(root).string() + "\": " + why);
}

} // namespace

double loadReferencePitch(const RootFolder& root, const MessageFn& message) {
    const QSettings settings = referencePitchSettings(root);
    reportSettings(settings, root, "read the reference pitch from", message);
    // A missing value falls back to the default, and the result is clamped either way.
    return clampedReferencePitch(referencePitchIn(settings).value_or(kDefaultReferencePitch));
}

void saveReferencePitch(const RootFolder& root, double hz, const MessageFn& message) {
    QSettings settings = referencePitchSettings(root);
    settings.setValue(kReferencePitchKey, clampedReferencePitch(hz));
    // Syncing first makes the status reflect the write to disk before it is reported.
    settings.sync();
    reportSettings(settings, root, "keep the reference pitch in", message);
}

bool loadHighContrast(const RootFolder& root) {
    return storedHighContrast(root);
}

void saveHighContrast(const RootFolder& root, bool on, const MessageFn& message) {
    QSettings settings = settingsOf(root);
    settings.setValue(kHighContrastKey, on);
    settings.sync();
    reportSettings(settings, root, "keep the high contrast choice in", message);
}

std::string loadLastVoicing(const RootFolder& root) {
    return settingsOf(root).value(QStringLiteral("catalogue/last_voicing")).toString().toStdString();
}

void saveLastVoicing(const RootFolder& root, const std::string& voicing) {
    QSettings settings = settingsOf(root);
    // With no sync here, QSettings writes the value when it is destroyed at the end of this
    // function, and any failure goes unreported.
    settings.setValue(QStringLiteral("catalogue/last_voicing"), QString::fromStdString(voicing));
}

LastVoicingKeeper::LastVoicingKeeper(RootFolder root) : root_(std::move(root)) {
    // One thread: the writes are made in the order they were asked for.
    writer_.setMaxThreadCount(1);
}

LastVoicingKeeper::~LastVoicingKeeper() {
    wait();
}

void LastVoicingKeeper::keep(const std::string& voicing) {
    // The task captures the root and the voicing by value, so it does not depend on the caller's
    // string.
    writer_.start([root = root_, voicing] { saveLastVoicing(root, voicing); });
}

void LastVoicingKeeper::wait() {
    writer_.waitForDone();
}

QString lastSaveFolder(const RootFolder& root, const QString& kind) {
    QSettings settings = settingsOf(root);
    const QString folder = settings.value(QStringLiteral("save_folders/") + kind).toString();
    // A folder that was never saved, or that no longer exists, falls back to the root folder.
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QString::fromStdString(root.root.string());
}

void rememberSaveFolder(const RootFolder& root, const QString& kind, const QString& savedFile) {
    QSettings settings = settingsOf(root);
    // Only the file's folder is stored, under a key per kind.
    settings.setValue(QStringLiteral("save_folders/") + kind, QFileInfo(savedFile).absolutePath());
}

QString withExtension(const QString& file, const QString& extension) {
    // Only a name with no suffix gets one: "chart" becomes "chart.png" for "png", while
    // "chart.txt" is left as it is.
    return QFileInfo(file).suffix().isEmpty() ? file + QLatin1Char('.') + extension : file;
}

QString askSaveFile(QWidget* parent, const RootFolder& root, const QString& kind, const QString& caption,
                    const QString& suggestedName, const QString& filter) {
    const QString file = QFileDialog::getSaveFileName(
        parent, caption, QDir(lastSaveFolder(root, kind)).filePath(suggestedName), filter);
    // An empty name means the dialog was cancelled, and then the remembered folder stays as it
    // was.
    if (!file.isEmpty()) rememberSaveFolder(root, kind, file);
    return file;
}

} // namespace quenmoor
