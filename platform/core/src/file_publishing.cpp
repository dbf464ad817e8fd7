/*
 * Writes files so readers never see them half-made. A TemporaryFile is created in the destination
 * folder under the dot-name ".label.<pid>-<serial>.part", filled, then either published under the
 * first free name or renamed over a target; its destructor deletes it unless one of those
 * succeeded. Flushing to the disk is skipped for folders registered with FlushedByOwner, a
 * process-wide set guarded by one mutex. sweepStaleTemporaries deletes temporaries whose writing
 * process is gone, using the pid in the name.
 */
#include "quenmoor/platform/file_publishing.h"

#include "quenmoor/platform/files.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

constexpr const char* kTemporaryEnd = ".part";

std::string lastError() {
    return std::strerror(errno);
}

long processId() {
#ifdef _WIN32
    return ::_getpid();
#else
    return static_cast<long>(::getpid());
#endif
}

// The process id in a temporary's name ".label.<pid>-<serial>.part"; 0 for any other name.
long writerOf(const std::string& name) {
    const std::string end = kTemporaryEnd;
    if (name.size() < end.size() + 2 || name[0] != '.' ||
        name.compare(name.size() - end.size(), end.size(), end) != 0)
        return 0;
    const std::string stem = name.substr(0, name.size() - end.size());
    const std::size_t dot = stem.rfind('.');
    const std::size_t dash = stem.rfind('-');
    // For ".whole.1234-7.part" the stem is ".whole.1234-7", the last dot is at 6 and the dash at
    // 11, giving pid "1234" and serial "7". A stem without a label (dot at 0), with an empty pid
    // or with an empty serial is rejected.
    if (dot == 0 || dot == std::string::npos || dash == std::string::npos || dash < dot + 2 ||
        dash + 1 == stem.size())
        return 0;
    const std::string pid = stem.substr(dot + 1, dash - dot - 1);
    const std::string serial = stem.substr(dash + 1);
    const auto digits = [](const std::string& s) {
        // Fewer than 10 digits, so std::stol cannot overflow.
        return !s.empty() && s.size() < 10 && s.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(pid) || !digits(serial)) return 0;
    return std::stol(pid);
}

bool processRunning(long pid) {
#ifdef _WIN32
    // Only this process's own id counts as running here, so the sweep treats every other process's
    // temporaries as stale.
    return pid == processId();
#else
    // Signal 0 delivers nothing; success, or EPERM for another user's process, means the id is in
    // use.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

#ifndef _WIN32
// Loops over short writes and retries on EINTR; a write of zero bytes throws rather than looping
// forever. With offset it uses pwrite at *offset + done, which leaves the descriptor's position
// alone.
void writeAll(int fd, const fs::path& path, std::span<const std::uint8_t> bytes, std::uint64_t* offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = offset ? ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                            static_cast<off_t>(*offset + done))
                                 : ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw FileError("write", path, n < 0 ? lastError() : "nothing was written");
        done += static_cast<std::size_t>(n);
    }
}
#endif

// The folders whose files their owner flushes all at once (FlushedByOwner).
std::mutex& ownedMutex() {
    static std::mutex mutex;
    return mutex;
}
std::set<std::string>& ownedFolders() {
    static std::set<std::string> folders;
    return folders;
}

// Keys are lexically normalised, so "a/./b" matches "a/b", but a relative and an absolute path to
// one folder do not match.
bool flushedByOwner(const fs::path& folder) {
    const std::lock_guard guard(ownedMutex());
    return ownedFolders().contains(folder.lexically_normal().string());
}

} // namespace

void syncFile(const fs::path& path) {
#ifndef _WIN32
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) throw FileError("open for flushing", path, lastError());
    const int result = ::fsync(fd);
    // The reason is taken before close, which may change errno.
    const std::string why = result != 0 ? lastError() : std::string{};
    ::close(fd);
    if (result != 0) throw FileError("flush to the disk", path, why);
#else
    (void)path;
#endif
}

void syncFolder(const fs::path& folder) {
#ifndef _WIN32
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw FileError("open for flushing", folder, lastError());
    // Some file systems cannot flush a folder (EINVAL): their entries are as durable as they get.
    const int result = ::fsync(fd);
    const std::string why = result != 0 && errno != EINVAL ? lastError() : std::string{};
    ::close(fd);
    if (!why.empty()) throw FileError("flush to the disk", folder, why);
#else
    (void)folder;
#endif
}

// Moves from to to only if to does not exist: true when moved, false when the name is taken,
// FileError on other failures. It tries renameat2 with no-replace, then link and unlink, then a
// check and a plain rename, dropping to the next when the kernel or file system reports the
// operation unsupported.
bool renameWithoutReplacing(const fs::path& from, const fs::path& to) {
#if defined(__linux__) && defined(SYS_renameat2)
    constexpr unsigned kNoReplace = 1; // RENAME_NOREPLACE
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), kNoReplace) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS)
        throw FileError("rename \"" + from.string() + "\" to", to, lastError());
#endif
#ifndef _WIN32
    // Where the file system has no such rename: a second link fails when the name is taken.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP)
        throw FileError("rename \"" + from.string() + "\" to", to, lastError());
#endif
    // A file system without links either: test, then move.
    std::error_code ec;
    // symlink_status, so even a dangling link at to counts as taken.
    if (fs::exists(fs::symlink_status(to, ec))) return false;
    fs::rename(from, to, ec);
    if (ec) throw FileError("rename \"" + from.string() + "\" to", to, ec.message());
    return true;
}

// For base "Photo" and extension ".png", number 1 or less gives "Photo.png" and 3 gives "Photo
// (3).png".
std::string numberedName(const std::string& base, const std::string& extension, int number) {
    if (number <= 1) return base + extension;
    return base + " (" + std::to_string(number) + ")" + extension;
}

// O_EXCL means an existing file is never opened, and the process-wide atomic serial gives each
// attempt, from any thread, a new name. The loop runs until a descriptor is open and throws after
// about a thousand taken names.
TemporaryFile::TemporaryFile(const fs::path& folder, const std::string& label) : folder_(folder) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; fd_ < 0; ++attempt) {
        path_ = folder / ("." + label + "." + std::to_string(processId()) + "-" + std::to_string(++serial) +
                          kTemporaryEnd);
#ifndef _WIN32
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        // A name left by an earlier process of the same id: take the next serial.
        if (fd_ < 0 && (errno != EEXIST || attempt > 1000)) throw FileError("create", path_, lastError());
#else
        fd_ = ::_open(path_.string().c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0644);
        if (fd_ < 0 && (errno != EEXIST || attempt > 1000)) throw FileError("create", path_, lastError());
#endif
    }
}

TemporaryFile::~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!published_) {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
}

void TemporaryFile::append(std::span<const std::uint8_t> bytes) {
#ifndef _WIN32
    writeAll(fd_, path_, bytes, nullptr);
#else
    if (::_write(fd_, bytes.data(), static_cast<unsigned>(bytes.size())) != static_cast<int>(bytes.size()))
        throw FileError("write", path_, lastError());
#endif
}

// Writes without moving the current position, so later append calls still continue where they left
// off; the Windows path saves and restores the position to match.
void TemporaryFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
#ifndef _WIN32
    writeAll(fd_, path_, bytes, &offset);
#else
    const auto at = ::_lseeki64(fd_, 0, SEEK_CUR);
    ::_lseeki64(fd_, static_cast<__int64>(offset), SEEK_SET);
    append(bytes);
    ::_lseeki64(fd_, at, SEEK_SET);
#endif
}

// Copies source in 1 MiB blocks; the last read fills part of a block and gcount gives its length.
// bad() tells a read error from reaching the end.
void TemporaryFile::appendContentsOf(const fs::path& source) {
    errno = 0;
    std::ifstream in(source, std::ios::binary);
    if (!in) throw FileError("open", source, lastError());
    std::vector<char> block(std::size_t{1} << 20);
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        append(std::span(reinterpret_cast<const std::uint8_t*>(block.data()),
                         static_cast<std::size_t>(in.gcount())));
    }
    if (in.bad()) throw FileError("read", source, lastError());
}

void TemporaryFile::truncate(std::uint64_t size) {
#ifndef _WIN32
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) throw FileError("write", path_, lastError());
#else
    if (::_chsize_s(fd_, static_cast<__int64>(size)) != 0) throw FileError("write", path_, lastError());
#endif
}

void TemporaryFile::close(bool flush) {
#ifndef _WIN32
    if (flush && ::fsync(fd_) != 0) throw FileError("flush to the disk", path_, lastError());
#else
    if (flush && ::_commit(fd_) != 0) throw FileError("flush to the disk", path_, lastError());
#endif
    // fd_ is cleared before close so the destructor never closes the descriptor again, even if
    // close throws.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw FileError("write", path_, lastError());
}

// Tries nameFor(1), nameFor(2) and on, and returns the first name that was free. The folder is
// flushed after the rename so the new entry is durable; after 100000 taken names it throws.
std::string TemporaryFile::publish(const std::function<std::string(int)>& nameFor) {
    close(!flushedByOwner(folder_));
    for (int number = 1;; ++number) {
        const std::string name = nameFor(number);
        if (renameWithoutReplacing(path_, folder_ / name)) {
            published_ = true;
            syncFolder(folder_);
            return name;
        }
        if (number >= 100000) throw FileError("find a free name for", folder_ / nameFor(1));
    }
}

// With flush false neither data nor folder is flushed; with true the data is skipped when this
// temporary's folder is owner-flushed and the folder when target's parent is.
void TemporaryFile::replace(const fs::path& target, bool flush) {
    close(flush && !flushedByOwner(folder_));
    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec) throw FileError("replace", target, ec.message());
    published_ = true;
    if (flush && !flushedByOwner(target.parent_path())) syncFolder(target.parent_path());
}

// A folder's owner then flushes its files; removing a folder never added does nothing.
void FlushedByOwner::add(const fs::path& folder) {
    const std::lock_guard guard(ownedMutex());
    ownedFolders().insert(folder.lexically_normal().string());
}

void FlushedByOwner::remove(const fs::path& folder) {
    const std::lock_guard guard(ownedMutex());
    ownedFolders().erase(folder.lexically_normal().string());
}

// Deletes regular files whose names parse as temporaries of a process no longer running, so this
// process's own are kept. All errors, including an unreadable folder, are ignored.
void sweepStaleTemporaries(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const long pid = writerOf(it->path().filename().string());
        std::error_code entryError;
        if (pid > 0 && !processRunning(pid) && it->is_regular_file(entryError))
            fs::remove(it->path(), entryError);
    }
}

} // namespace quenmoor
