#pragma once

#include <QString>

#include <filesystem>
#include <string>

namespace quenmoor {

// File paths stay in the system's own encoding from the disk to the disk: a name that is not valid
// text (legal on Linux) is still opened, converted and written under its exact bytes. QString
// only ever carries a path to show it, or one a user chose in a window.

// The path of a name as Qt holds it, in the system's encoding.
std::filesystem::path filePathOf(const QString& name);

// A path or a file name for showing; bytes that cannot be decoded show as replacement characters.
QString displayTextOf(const std::filesystem::path& path);
QString displayTextOfName(const std::string& nativeName);

} // namespace quenmoor
