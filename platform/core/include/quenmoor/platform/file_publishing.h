#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace quenmoor {

// Flushes a file's data, or a folder's entries (the names made, renamed or removed in it), to the
// disk, so that they survive a power cut. Throws FileError.
void syncFile(const std::filesystem::path& path);
void syncFolder(const std::filesystem::path& folder);

// Moves from to to unless to exists; returns false, and leaves both as they were, when it does. The
// test and the move are one step for the file system, so two programs never both take one name.
// Throws FileError on any other failure.
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// base + extension, then base + " (2)" + extension, " (3)" … for later numbers.
std::string numberedName(const std::string& base, const std::string& extension, int number);

// A file written under a hidden name of its own beside the files of a folder (unique to this
// process and call, so that two writers never share it) and then published under a name chosen
// only at the end: flushed, then moved without replacing anything, then its folder flushed.
// Removed when it goes unpublished, a failure included.
class TemporaryFile {
  public:
    // Creates the hidden file in folder; label becomes part of its name, for whoever finds it.
    TemporaryFile(const std::filesystem::path& folder, const std::string& label);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void append(std::span<const std::uint8_t> bytes);
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    void truncate(std::uint64_t size);
    // Appends the whole of another file, a block at a time.
    void appendContentsOf(const std::filesystem::path& source);
    // Publishes under nameFor(1), else nameFor(2) … the first name not taken; returns it.
    std::string publish(const std::function<std::string(int)>& nameFor);
    // Puts the file in place of target, replacing it whole. Unless flush is false, the file and
    // then its folder are flushed to the disk first; without it a reader still sees the old file or
    // the new one whole, but a power cut may leave the old.
    void replace(const std::filesystem::path& target, bool flush = true);

  private:
    void close(bool flush);

    std::filesystem::path folder_;
    std::filesystem::path path_;
    int fd_ = -1;
    bool published_ = false;
};

// Folders whose owner flushes every file in them, and the folder, at once before it publishes the
// folder (a voicing's staging folder): files written whole into them are not flushed one by one,
// which would cost a flush of the disk per file for nothing.
struct FlushedByOwner {
    static void add(const std::filesystem::path& folder);
    static void remove(const std::filesystem::path& folder);
};

// Removes the hidden files TemporaryFile left in folder when the program that wrote them ended
// before publishing them (killed, or the machine stopped); those of programs still running stay.
void sweepStaleTemporaries(const std::filesystem::path& folder);

} // namespace quenmoor
