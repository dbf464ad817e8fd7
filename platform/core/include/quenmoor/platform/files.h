#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace quenmoor {

// A file operation that failed: names the operation and the path, so that a message can tell the
// user exactly what went wrong.
class FileError : public std::runtime_error {
  public:
    FileError(std::string operation, const std::filesystem::path& path, const std::string& reason = {});

    const std::string& operation() const { return operation_; }
    const std::filesystem::path& path() const { return path_; }
    // The system's reason alone, e.g. "No space left on device"; may be empty.
    const std::string& reason() const { return reason_; }

  private:
    std::string operation_;
    std::filesystem::path path_;
    std::string reason_;
};

std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path);
// Reads up to count bytes from offset; fewer (or none) where the file ends first.
std::vector<std::uint8_t> readBytesAt(const std::filesystem::path& path, std::uint64_t offset,
                                      std::size_t count);
// Writes the bytes at offset without truncating the file; creates the file when missing.
void writeBytesAt(const std::filesystem::path& path, std::uint64_t offset,
                  std::span<const std::uint8_t> bytes);

// Writes the file whole or not at all: the bytes go to a hidden temporary file in the same folder
// (a TemporaryFile, named for this process and call, so that writers of one name in two processes
// or two threads never share one), are flushed to the disk (fsync) and closed; only then does the
// temporary take the name, replacing a file of that name in one rename (with that file's
// permissions), and the folder is flushed. A link is written through to the file it names. On any
// failure the temporary is removed, path is as it was, and FileError names path and the operation.
// A file this user may not write is not replaced.
//
// Readers see the old file whole or the new one whole, never part of either. After a power cut (or
// a crash of the system) the same holds, since the new data reached the disk before its name did;
// once this returns, the folder's new entry has reached the disk too, so the name gives the new file.
// A caller that must order several files (a voicing folder's commit) flushes the folder that holds
// them with syncFolder (file_publishing.h) after its own renames.
void writeWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
// The same for a file the program remakes whenever it is needed (a channel's renderings): a reader
// still sees the old file or the new one whole, but nothing is flushed to the disk, so a power cut
// may leave the old one. Spares a flush of the disk per file where the user waits for sound.
void writeRemadeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Copies a file, replacing the target when it exists.
void copyFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to);
// Deletes a file; a missing file is not an error.
void deleteFile(const std::filesystem::path& path);
void createFolder(const std::filesystem::path& path);

// A file is hidden when its name starts with a dot or is listed in its folder's ".hidden" file.
bool isHidden(const std::filesystem::path& path);
// Lists the file's name in its folder's ".hidden" file (once).
void setHidden(const std::filesystem::path& path);
// Read-only: removes every write permission bit.
void setReadOnly(const std::filesystem::path& path);
bool isReadOnly(const std::filesystem::path& path);
// Whether this process may create and delete files in the folder (permission bits as the system
// applies them to this user; the administrator passes).
bool canWriteIn(const std::filesystem::path& folder);

// The regular, non-hidden files of a folder whose names end in the extension (compared without
// regard to case, e.g. ".wav"), sorted by name without regard to case. A missing folder lists
// nothing. A folder that cannot be read (no permission, a file in its place, an unreadable ".hidden"
// list) sets error and lists what could be read.
std::vector<std::string> listFiles(const std::filesystem::path& folder, const std::string& extension,
                                   std::error_code& error);
// The same, throwing FileError where error would be set.
std::vector<std::string> listFiles(const std::filesystem::path& folder, const std::string& extension);
// The non-hidden sub-folder names of a folder, in no particular order; a missing folder lists
// nothing, one that cannot be read sets error (or, in the second form, throws FileError).
std::vector<std::string> listSubfolders(const std::filesystem::path& folder, std::error_code& error);
std::vector<std::string> listSubfolders(const std::filesystem::path& folder);
// What a failed listing says: Could not list the folder "…": the reason.
std::string listingFailure(const std::filesystem::path& folder, const std::error_code& error);

// Little-endian field access on byte buffers.
inline std::uint16_t readLE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t readLE32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void writeLE16(std::uint8_t* p, std::uint16_t v) {
    p[0] = v & 255;
    p[1] = v >> 8;
}
inline void writeLE32(std::uint8_t* p, std::uint32_t v) {
    writeLE16(p, v & 0xFFFF);
    writeLE16(p + 2, v >> 16);
}

} // namespace quenmoor
