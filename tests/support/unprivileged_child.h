#pragma once

// A child process where file permissions hold, for tests of folders that cannot be read.

#include <functional>
#include <optional>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quenmoor::test {

// Runs check in a child process: as the user nobody when this process is root, else as this user.
// Returns check's result (128 + the signal if the child was killed), or nothing where no such child
// can be made (the test then skips).
inline std::optional<int> runUnprivileged(const std::function<int()>& check) {
    constexpr int kCannotDrop = 125;
    const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
    if (geteuid() == 0 && !nobody) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        if (nobody &&
            (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0))
            _exit(kCannotDrop);
        _exit(check());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return std::nullopt;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    if (WEXITSTATUS(status) == kCannotDrop) return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace quenmoor::test
