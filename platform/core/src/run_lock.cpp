#include "quenmoor/platform/run_lock.h"

#include "quenmoor/platform/files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

struct HeldLock {
    int fd = -1;
    int depth = 0;
};

// The locks this process holds, by lock file: a second open of the same file would conflict with
// the first, so nested runs share the one descriptor.
std::mutex heldMutex;
std::map<std::string, HeldLock>& heldLocks() {
    static std::map<std::string, HeldLock> locks;
    return locks;
}

#ifndef _WIN32
std::string holderOf(int fd) {
    char text[256] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    std::string holder = n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string{};
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == '\r')) holder.pop_back();
    return holder.empty() ? "another program" : holder;
}

void recordHolder(int fd) {
    const std::string text = currentProgramName() + " (process " + std::to_string(::getpid()) + ")\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
    }
}
#endif

} // namespace

fs::path runLockFile(const RootFolder& root) {
    return root.source() / "run.lock";
}

std::string currentProgramName() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    if (comm && std::getline(comm, name) && !name.empty()) return name;
    return "quenmoor";
}

RunLock::RunLock(const RootFolder& root, std::chrono::milliseconds wait,
                 const std::function<void()>& whileWaiting)
    : key_(runLockFile(root).string()) {
#ifdef _WIN32
    (void)wait;
    (void)whileWaiting;
#else
    {
        std::lock_guard guard(heldMutex);
        auto it = heldLocks().find(key_);
        if (it != heldLocks().end()) {
            ++it->second.depth;
            return;
        }
    }
    const fs::path path = runLockFile(root);
    // Never through a link, nor onto anything but a plain file: the holder's text is written into
    // it, which must not land in a file elsewhere, and a pipe would block the run.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0 && errno == ELOOP)
        throw FileError("open the run lock", path,
                        "it is a symbolic link, not a plain file; remove it and process the recording again");
    if (fd < 0 && errno == EISDIR)
        throw FileError("open the run lock", path,
                        "it is a folder, not a plain file; remove it and process the recording again");
    if (fd < 0) throw FileError("open the run lock", path, std::strerror(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw FileError("open the run lock", path,
                        "it is not a plain file; remove it and process the recording again");
    }
    // The wait runs unguarded: whileWaiting lets window events run, and they must not find the
    // table locked.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) break; // a file system without locks: go on
        if (std::chrono::steady_clock::now() >= deadline) {
            const std::string holder = holderOf(fd);
            ::close(fd);
            throw RunLockBusy("Another processing run is working in the root folder \"" + root.root.string() +
                              "\": " + holder +
                              ". Nothing was changed; process the recording again once it has finished.");
        }
        if (whileWaiting) whileWaiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    recordHolder(fd);
    std::lock_guard guard(heldMutex);
    heldLocks()[key_] = {fd, 1};
#endif
}

RunLock::~RunLock() {
#ifndef _WIN32
    std::lock_guard guard(heldMutex);
    auto it = heldLocks().find(key_);
    if (it == heldLocks().end() || --it->second.depth > 0) return;
    // Closing releases the lock; the holder's text stays, read only while someone holds it.
    ::close(it->second.fd);
    heldLocks().erase(it);
#endif
}

} // namespace quenmoor
