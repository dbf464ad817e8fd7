#pragma once

#include <filesystem>

namespace quenmoor {

// Makes the recorder program path (the source folder's "recorder") start recorderBinary, the
// recorder installed with the program, with the same arguments: writes a small shell script there
// when the file is missing, and brings a script of our own up to date when the program has moved.
// A recorder the user put there is never touched. Does nothing on Windows, where the user installs
// the recorder. Throws FileError when the script cannot be written.
void ensureRecorderLauncher(const std::filesystem::path& launcher,
                            const std::filesystem::path& recorderBinary);

} // namespace quenmoor
