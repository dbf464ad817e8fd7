/*
 * Saves bytes or pictures through QSaveFile, which writes under another name and puts the file at
 * the path only on commit, so a failed save leaves the path as it was. savePictureOrItsFile copies
 * the picture's own file byte for byte when the endings agree and its pixels equal the shown ones;
 * otherwise it encodes the shown picture. Failures return false, with the reason in *error when
 * given.
 */
#include "quenmoor/platform/qt/file_saving.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/qt/file_names.h"
#include "quenmoor/platform/qt/image_view.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <exception>
#include <vector>

namespace quenmoor {

namespace {

bool fail(QString* error, const QString& path, const QString& why) {
    if (error) *error = QStringLiteral("Could not save \"%1\": %2.").arg(path, why);
    return false;
}

} // namespace

bool saveWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(error, path, file.errorString());
    // A short write counts as failure; cancelWriting drops it so that no partial file reaches the
    // path.
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(error, path, why);
    }
    if (!file.commit()) return fail(error, path, file.errorString());
    return true;
}

bool savePictureAs(const QImage& picture, const QString& path, QString* error) {
    if (picture.isNull()) return fail(error, path, QStringLiteral("there is no picture to save"));
    // The format comes from the name's ending, lower-cased, so "shot.PNG" is written as png; an
    // ending Qt cannot write is refused before any file is opened.
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        return fail(error, path,
                    QStringLiteral("pictures are saved as .png, .bmp or .jpg, so the name needs one of "
                                   "these endings"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(error, path, file.errorString());
    QImageWriter writer(&file, format);
    if (!writer.write(picture)) {
        // The file's own error is preferred when there is one, else the writer's reason.
        const QString why = file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
        file.cancelWriting();
        return fail(error, path, why);
    }
    if (!file.commit()) return fail(error, path, file.errorString());
    return true;
}

bool savePictureOrItsFile(const QImage& shown, const std::filesystem::path& pictureFile, const QString& path,
                          QString* error) {
    // The stored file's ending without its dot, so ".bmp" gives "bmp".
    const QString storedSuffix = displayTextOf(pictureFile.extension()).mid(1);
    if (!pictureFile.empty() && storedSuffix.compare(QFileInfo(path).suffix(), Qt::CaseInsensitive) == 0) {
        const QImage storedPicture = loadPicture(pictureFile);
        // The shown picture is brought to RGB32, the format loadPicture returns, so equal pixels
        // compare equal.
        if (!storedPicture.isNull() && storedPicture == shown.convertToFormat(QImage::Format_RGB32)) {
            std::vector<std::uint8_t> bytes;
            try {
                bytes = readWholeFile(pictureFile);
            } catch (const std::exception&) { // gone or unreadable since: the picture as shown instead
                return savePictureAs(shown, path, error);
            }
            return saveWholeFile(
                path,
                QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
                error);
        }
    }
    return savePictureAs(shown, path, error);
}

} // namespace quenmoor
