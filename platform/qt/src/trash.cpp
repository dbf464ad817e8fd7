#include "quenmoor/platform/qt/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quenmoor {

bool moveToTrash(const std::filesystem::path& path) {
    // Qt makes the trash in the user's data folder but not the folder itself; without it, it
    // would put the trash in the working folder instead. So the data folder is made first.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QDir().mkpath(data)) return false;
    // In the system's own encoding, so that any name is found.
    const QString source = QFile::decodeName(QByteArray::fromStdString(path.native()));
    QString inTrash;
    if (!QFile::moveToTrash(source, &inTrash)) return false;
    if (QFileInfo(inTrash).isAbsolute()) return true;
    // Qt found no trash after all and used the working folder: the item goes back, and the
    // caller falls back to its confirmed delete.
    const QFileInfo stray(inTrash);
    const QString files = stray.absolutePath();
    const QString info = QFileInfo(files + QStringLiteral("/../info")).absoluteFilePath();
    QDir().rename(stray.absoluteFilePath(), source);
    QFile::remove(info + QLatin1Char('/') + stray.fileName() + QStringLiteral(".trashinfo"));
    // Only when empty: they may have held something before.
    QDir().rmdir(files);
    QDir().rmdir(info);
    return false;
}

} // namespace quenmoor
