#pragma once

#include "quenmoor/platform/root_folder.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace quenmoor {

// Refusal to start a run because another process holds the root folder's run lock; the text
// names that process.
class RunLockBusy : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One processing run per root folder at a time, across processes: an advisory lock on
// !source/run.lock, which the system releases when the holder ends, however it ends. The holder
// writes its process id and program name into the file so that a refusal can name it.
//
// Within one process the lock nests: a batch holds it across its runs, and each run takes it
// again without waiting. Where the system offers no such lock the class does nothing.
class RunLock {
  public:
    // Tries for up to wait, calling whileWaiting between tries (so a window stays responsive);
    // throws RunLockBusy when the lock stays held, FileError when the lock file cannot be opened.
    RunLock(const RootFolder& root, std::chrono::milliseconds wait,
            const std::function<void()>& whileWaiting = {});
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

  private:
    std::string key_;
};

// The lock file of a root folder.
std::filesystem::path runLockFile(const RootFolder& root);

// The name of the running program ("quenmoor", "quenmoor-batch", …), as the system knows it.
std::string currentProgramName();

} // namespace quenmoor
