// A processing run that replaces a voicing, traced system call by system call (strace): nothing is
// renamed into place before its data is flushed to the disk, the new voicing and Matrices are flushed
// before the old voicing's files are deleted, and the recording's copy in Completed and its folder
// are flushed before the recording leaves Waves. So a power cut at any moment finds the old voicing
// or the new one whole, and the recording in one of the two places. Skipped where strace is missing
// or may not trace.

#include "cli_run.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

constexpr const char* kTracedRoot = "QUENMOOR_TRACED_ROOT";

// One system call from strace's log, its unfinished and resumed halves joined.
struct Call {
    std::string name;
    std::string arguments;
    std::string result;
};

std::vector<Call> callsIn(const fs::path& log) {
    std::vector<Call> calls;
    std::map<std::string, std::string> unfinished; // by thread id
    std::ifstream in(log);
    const std::regex line(R"(^(\d+)\s+(.*)$)");
    const std::regex call(R"(^(\w+)\((.*)\)\s+=\s+(.*)$)");
    std::string text;
    while (std::getline(in, text)) {
        std::smatch m;
        if (!std::regex_match(text, m, line)) continue;
        const std::string pid = m[1];
        std::string rest = m[2];
        if (const auto at = rest.find(" <unfinished ...>"); at != std::string::npos) {
            unfinished[pid] = rest.substr(0, at);
            continue;
        }
        if (rest.rfind("<... ", 0) == 0) {
            const auto resumed = rest.find(" resumed>");
            if (resumed == std::string::npos) continue;
            rest = unfinished[pid] + rest.substr(resumed + 9);
            unfinished.erase(pid);
        }
        if (std::regex_match(rest, m, call)) calls.push_back({m[1], m[2], m[3]});
    }
    return calls;
}

// The quoted paths of a call's arguments and the paths strace gives for its descriptors (-y).
std::vector<std::string> pathsOf(const std::string& text) {
    std::vector<std::string> paths;
    const std::regex path(R"re("([^"]*)"|<(/[^>]*)>)re");
    for (std::sregex_iterator it(text.begin(), text.end(), path), end; it != end; ++it)
        paths.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    return paths;
}

std::string folderOf(const std::string& path) {
    return fs::path(path).parent_path().string();
}

bool under(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// Replays the calls and names every step taken before what it relies on reached the disk.
std::vector<std::string> durabilityFaults(const std::vector<Call>& calls, const RootFolder& root) {
    std::set<std::string> unflushedFiles;   // opened for writing since their last flush
    std::set<std::string> unflushedFolders; // names made or moved in since their last flush
    std::vector<std::string> faults;
    const std::string waves = root.waves().string();
    const std::string completed = root.completed().string();
    const std::string matrices = root.matrices().string();
    const auto fault = [&](const std::string& what, const Call& c) {
        faults.push_back(what + ": " + c.name + "(" + c.arguments + ")");
    };
    for (const Call& c : calls) {
        if (c.result.rfind("-1", 0) == 0) continue;
        const std::vector<std::string> paths = pathsOf(c.arguments);
        if (c.name == "openat" && (c.arguments.find("O_WRONLY") != std::string::npos ||
                                   c.arguments.find("O_RDWR") != std::string::npos)) {
            const std::vector<std::string> opened = pathsOf(c.result);
            if (opened.empty()) continue;
            unflushedFiles.insert(opened[0]);
            if (c.arguments.find("O_CREAT") != std::string::npos)
                unflushedFolders.insert(folderOf(opened[0]));
        } else if ((c.name == "fsync" || c.name == "fdatasync") && !paths.empty()) {
            unflushedFiles.erase(paths[0]);
            unflushedFolders.erase(paths[0]);
        } else if ((c.name.rfind("rename", 0) == 0 || c.name.rfind("link", 0) == 0) && paths.size() >= 2) {
            const std::string& from = paths[paths.size() - 2];
            const std::string& to = paths.back();
            // Within a staging folder a file may take its name unflushed: the whole folder is flushed
            // before it is published.
            const bool staged = folderOf(to).find("/.staging-") != std::string::npos;
            if (unflushedFiles.contains(from) && !staged) fault("renamed before its data was flushed", c);
            if (unflushedFolders.contains(from)) fault("a folder renamed before its entries were flushed", c);
            for (const std::string& file : unflushedFiles)
                if (under(file, from)) fault("a folder renamed before its file " + file + " was flushed", c);
            // What was unflushed stays so under its new name.
            std::set<std::string> moved;
            for (auto it = unflushedFiles.begin(); it != unflushedFiles.end();) {
                if (*it == from || under(*it, from)) {
                    moved.insert(to + it->substr(from.size()));
                    it = unflushedFiles.erase(it);
                } else {
                    ++it;
                }
            }
            unflushedFiles.insert(moved.begin(), moved.end());
            if (unflushedFolders.erase(from) > 0) unflushedFolders.insert(to);
            unflushedFolders.insert(folderOf(to));
        } else if ((c.name == "unlink" || c.name == "unlinkat" || c.name == "rmdir") && !paths.empty()) {
            const std::string& gone = paths.back();
            const bool recording = folderOf(gone) == waves && fs::path(gone).filename().string()[0] != '.';
            const bool oldVoicing = under(gone, matrices) && gone.find("/.replaced-") != std::string::npos;
            if ((recording || oldVoicing) && unflushedFolders.contains(matrices))
                fault("deleted before the new voicing's name was flushed", c);
            if (recording && unflushedFolders.contains(completed))
                fault("the recording deleted before its copy's name was flushed", c);
            if (recording)
                for (const std::string& file : unflushedFiles)
                    if (under(file, completed) || under(file, matrices))
                        fault("the recording deleted before " + file + " was flushed", c);
            // A name removed and brought back by a power cut costs nothing: the next start repairs it.
            unflushedFiles.erase(gone);
        } else if (c.name == "mkdir" && !paths.empty()) {
            unflushedFolders.insert(folderOf(paths[0]));
        }
    }
    return faults;
}

std::vector<std::uint8_t> recordingOf(double cycles) {
    return test::voiceFile(test::sineSamples(40000, cycles, 32768, 15000));
}

TEST(DurableCommit, NothingIsRenamedOrDeletedBeforeWhatItReliesOnIsFlushed) {
    if (const char* traced = std::getenv(kTracedRoot)) {
        // The traced process: one run that replaces the voicing "Take".
        const test::ToolRun run = test::cli({"process", "--root", traced, "--jobs", "1"});
        std::exit(run.status == 0 ? 0 : 3);
    }
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";

    test::TempRoot temp;
    const RootFolder& root = temp.root();
    test::writeFile(root.waves() / "Take.wav", recordingOf(1000.25));
    ASSERT_EQ(test::cli({"process", "--root", root.root.string()}).status, 0);
    test::writeFile(root.waves() / "Take.wav", recordingOf(3000.5));

    const fs::path log = root.root / "trace.txt";
    const std::string command =
        std::string(kTracedRoot) + "='" + root.root.string() + "' strace -f -qq -y -o '" + log.string() +
        "' -e trace=openat,fsync,fdatasync,rename,renameat,renameat2,link,linkat,unlink,unlinkat,rmdir,mkdir "
        "'" +
        fs::read_symlink("/proc/self/exe").string() +
        "' --gtest_filter=DurableCommit.NothingIsRenamedOrDeletedBeforeWhatItReliesOnIsFlushed >/dev/null "
        "2>&1";
    const int status = std::system(command.c_str());
    if (!fs::exists(log) || fs::file_size(log) == 0) GTEST_SKIP() << "strace may not trace here";
    ASSERT_EQ(status, 0) << "the traced run failed";

    const std::vector<Call> calls = callsIn(log);
    int renames = 0;
    for (const Call& c : calls) renames += c.name.rfind("rename", 0) == 0;
    ASSERT_GE(renames, 3) << "the trace holds no commit";
    EXPECT_TRUE(fs::exists(root.completed() / "Take (2).wav"));
    EXPECT_FALSE(fs::exists(root.waves() / "Take.wav"));
    const std::vector<std::string> faults = durabilityFaults(calls, root);
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

} // namespace
