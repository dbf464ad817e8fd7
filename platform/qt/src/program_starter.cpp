#include "quenmoor/platform/qt/program_starter.h"

#ifdef _WIN32
#include <QProcess>
#include <QStringList>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quenmoor {

#ifdef _WIN32

bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& workingFolder) {
    QStringList args;
    for (const auto& a : arguments) args << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdWString(program.native()), args,
                                   QString::fromStdWString(workingFolder.native()));
}

#else

namespace {

// Writes the errno of a failed step to the pipe and ends the child; only async-signal-safe calls.
[[noreturn]] void failChild(int reportFd) {
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(reportFd, &error, sizeof error);
    _exit(127);
}

} // namespace

// The program, its arguments and the folder go to the kernel as the exact bytes they hold, so a
// name that is not valid text in the system's encoding still reaches the program unchanged. The
// program runs as a grandchild in a session of its own, so nothing is left to wait for; a pipe
// closed on exec tells whether it started.
bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& workingFolder) {
    std::vector<char*> argv;
    std::string programName = program.native();
    argv.push_back(programName.data());
    std::vector<std::string> args = arguments;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string folder = workingFolder.native();

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        if (setsid() < 0) failChild(report[1]);
        const pid_t grandchild = fork();
        if (grandchild < 0) failChild(report[1]);
        if (grandchild > 0) _exit(0);
        if (!folder.empty() && chdir(folder.c_str()) != 0) failChild(report[1]);
        execv(argv[0], argv.data());
        failChild(report[1]);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int childError = 0;
    ssize_t got;
    do {
        got = read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    return got == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#endif

} // namespace quenmoor
