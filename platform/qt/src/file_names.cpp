/*
 * Converts between Qt strings and filesystem paths: on Windows as wide strings, elsewhere as bytes
 * in Qt's local file-name encoding, through QFile::encodeName and decodeName.
 */
#include "quenmoor/platform/qt/file_names.h"

#include <QFile>

namespace quenmoor {

std::filesystem::path filePathOf(const QString& name) {
#ifdef _WIN32
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

QString displayTextOf(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return displayTextOfName(path.native());
#endif
}

QString displayTextOfName(const std::string& nativeName) {
    return QFile::decodeName(QByteArray::fromStdString(nativeName));
}

} // namespace quenmoor
