// Writing a file whole or not at all: what a failure leaves, and two processes writing one name at
// once.

#include "quenmoor/platform/files.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace quenmoor;
using quenmoor::test::TempFolder;

namespace {

// Sorted so that the comparison ignores directory order; a leftover temporary file would show up
// as an extra name.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WholeFile, ReplacesOrLeavesAsItWasAndLeavesNoTemporary) {
    TempFolder folder;
    const fs::path file = folder.path() / "picture.png";
    test::writeFile(file, {'o', 'l', 'd'});
    // Unusual permissions, so that a replacement carrying default permissions would be caught.
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read);
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5};
    writeWholeFile(file, bytes);
    EXPECT_EQ(test::readFile(file), bytes);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_all | fs::perms::group_read)
        << "the file replaced keeps its permissions";

    // Through a link, to the file it names, as a write in place would.
    fs::create_symlink("picture.png", folder.path() / "link.png");
    // Writing through a symlink must keep the link and change the file it names.
    writeWholeFile(folder.path() / "link.png", std::vector<std::uint8_t>{7});
    EXPECT_TRUE(fs::is_symlink(folder.path() / "link.png"));
    EXPECT_EQ(test::readFile(file), std::vector<std::uint8_t>{7});

    const struct {
        fs::path path;
        const char* operation;
    } failures[] = {{folder.path() / "no folder" / "x.png", "create"}, {folder.path() / "taken", "replace"}};
    fs::create_directories(folder.path() / "taken" / "inside");
    for (const auto& failure : failures) {
        try {
            writeWholeFile(failure.path, bytes);
            ADD_FAILURE() << failure.path << ": no error";
        } catch (const FileError& error) {
            EXPECT_EQ(error.path(), failure.path);
            EXPECT_EQ(error.operation(), failure.operation);
        }
    }
    // The failed replace leaves the folder and its contents in place.
    EXPECT_TRUE(fs::is_directory(folder.path() / "taken" / "inside"));
    // No temporary file is left behind by either the successes or the failures.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"link.png", "picture.png", "taken"}));
}

TEST(WholeFile, TwoProcessesWritingOneNameAtOnceLeaveOneWholeFile) {
    TempFolder folder;
    const fs::path file = folder.path() / "shared.bin";
    constexpr int kWrites = 200;
    // Each writer's file is its own byte throughout, of a length of its own, so that a mix of the
    // two, or a file cut short, shows.
    const auto contents = [](int writer) {
        // Writer 0 writes 300000 'A' bytes and writer 1 writes 301000 'B' bytes.
        return std::vector<std::uint8_t>(static_cast<std::size_t>(300000 + 1000 * writer),
                                         static_cast<std::uint8_t>('A' + writer));
    };
    // Starting with writer 0's contents means reads made before any child writes still match.
    writeWholeFile(file, contents(0));
    std::vector<pid_t> writers;
    for (int writer = 0; writer < 2; ++writer) {
        // Each child writes 200 times and leaves with _exit, which skips atexit handlers and the
        // parent's test teardown; its exit status is 1 if any write threw.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::vector<std::uint8_t> bytes = contents(writer);
            int failures = 0;
            for (int k = 0; k < kWrites; ++k) {
                try {
                    writeWholeFile(file, bytes);
                } catch (const FileError&) {
                    ++failures;
                }
            }
            _exit(failures == 0 ? 0 : 1);
        }
        writers.push_back(child);
    }
    int reads = 0, wrong = 0;
    std::vector<int> statuses(writers.size(), -1);
    // waitpid with WNOHANG returns the child's pid once it has ended, and the status stays;
    // otherwise the slot is reset to -1 so the child is polled again. The lambda reports whether
    // any child has not yet been reaped.
    const auto running = [&] {
        bool any = false;
        for (std::size_t w = 0; w < writers.size(); ++w)
            if (statuses[w] == -1 && waitpid(writers[w], &statuses[w], WNOHANG) != writers[w]) {
                statuses[w] = -1;
                any = true;
            }
        return any;
    };
    // Reads keep coming while the writers run, and each one must equal one writer's whole file.
    while (running()) {
        const std::vector<std::uint8_t> seen = readWholeFile(file);
        ++reads;
        wrong += seen == contents(0) || seen == contents(1) ? 0 : 1;
    }
    for (const int status : statuses)
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer met an error";
    EXPECT_EQ(wrong, 0) << "of " << reads << " reads";
    const std::vector<std::uint8_t> last = readWholeFile(file);
    EXPECT_TRUE(last == contents(0) || last == contents(1));
    // After 400 replacements from two processes, only the target name is left.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"shared.bin"});
}

} // namespace
