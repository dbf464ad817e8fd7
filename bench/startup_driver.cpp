// Start-up benchmark driver: starts each program given on the command line with
// QUENMOOR_REPORT_SHOWN set, takes the time from its spawn to its first window's exposure (which the
// program prints on its standard output), then ends it. The programs take turns, run after run, so
// that a change in the machine's load falls on all of them alike. Prints each program's median wall
// time and median CPU time to its window, and the ratio of each median to the first program's.
//
//   startup_driver [--runs N] PROGRAM [PROGRAM ...]

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Sample {
    double wallMs = 0;
    double cpuMs = 0;
};

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// One start of the program: spawn to the "shown" line. False when the program ended without one.
bool startOnce(const std::string& program, Sample& sample) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t child = 0;
    const long long spawned = monotonicNs();
    const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (failed != 0) {
        close(out[0]);
        std::fprintf(stderr, "startup_driver: cannot start %s: %s\n", program.c_str(), std::strerror(failed));
        return false;
    }
    FILE* lines = fdopen(out[0], "r");
    char line[256];
    bool shown = false;
    while (std::fgets(line, sizeof line, lines)) {
        long long at = 0, cpuUs = 0;
        if (std::sscanf(line, "shown %lld %lld", &at, &cpuUs) == 2) {
            sample.wallMs = static_cast<double>(at - spawned) / 1e6;
            sample.cpuMs = static_cast<double>(cpuUs) / 1e3;
            shown = true;
            break;
        }
    }
    kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    std::fclose(lines);
    return shown;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 10;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else
            programs.emplace_back(argv[i]);
    }
    if (programs.empty() || runs < 1) {
        std::fprintf(stderr, "usage: startup_driver [--runs N] PROGRAM [PROGRAM ...]\n");
        return 2;
    }
    setenv("QUENMOOR_REPORT_SHOWN", "1", 1);

    // One start each first, not counted: it fills the file cache and makes what a first start makes.
    for (const std::string& program : programs) {
        Sample ignored;
        if (!startOnce(program, ignored)) {
            std::fprintf(stderr, "startup_driver: %s never showed a window\n", program.c_str());
            return 1;
        }
    }
    std::vector<std::vector<double>> wall(programs.size()), cpu(programs.size());
    for (int run = 0; run < runs; ++run)
        for (std::size_t p = 0; p < programs.size(); ++p) {
            Sample sample;
            if (!startOnce(programs[p], sample)) {
                std::fprintf(stderr, "startup_driver: %s never showed a window\n", programs[p].c_str());
                return 1;
            }
            wall[p].push_back(sample.wallMs);
            cpu[p].push_back(sample.cpuMs);
        }

    const double baseWall = median(wall[0]), baseCpu = median(cpu[0]);
    std::printf("%-40s %12s %12s %10s %10s\n", "program (medians of runs)", "wall ms", "cpu ms", "wall x",
                "cpu x");
    for (std::size_t p = 0; p < programs.size(); ++p) {
        const double w = median(wall[p]), c = median(cpu[p]);
        std::string name = programs[p].substr(programs[p].find_last_of('/') + 1);
        std::printf("%-40s %12.1f %12.1f %10.2f %10.2f\n", name.c_str(), w, c, w / baseWall, c / baseCpu);
    }
    return 0;
}
