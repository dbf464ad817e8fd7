#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <filesystem>

namespace quenmoor {

// Files a user saves from a window. Each is written whole or not at all: the bytes go to a temporary
// file beside the target, which replaces the target only once every byte is written, so a failure
// (a full disk, a folder without write access) leaves no half-written file and an earlier file at
// the path as it was. On failure these return false and set *error (when given) to a sentence that
// names the file and the reason.

bool saveWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The picture in the format its file name's extension names (png, bmp, jpg …); a name without an
// extension, or with one no picture format has, is refused.
bool savePictureAs(const QImage& picture, const QString& path, QString* error = nullptr);

// The picture file's own bytes when the chosen name has the file's extension and the file holds
// exactly the picture shown; otherwise the shown picture in the format of the chosen extension. A
// picture shown with its stored pixels thus keeps the stored file byte for byte, whatever the bytes
// of the stored file's name.
bool savePictureOrItsFile(const QImage& shown, const std::filesystem::path& pictureFile, const QString& path,
                          QString* error = nullptr);

} // namespace quenmoor
