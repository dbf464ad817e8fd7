// The recorder launcher: the installed layout starts the program's own recorder, a recorder the user
// installed is never replaced, and the launcher follows the program when it moves.

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/recorder_launcher.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

// A stand-in recorder that writes its arguments into a file beside it.
fs::path fakeRecorder(const fs::path& folder, const std::string& name) {
    const fs::path program = folder / name;
    const std::string text = "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/heard\"\n";
    writeWholeFile(program, std::vector<std::uint8_t>(text.begin(), text.end()));
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

std::string heard(const fs::path& folder) {
    const auto bytes = readWholeFile(folder / "heard");
    return {bytes.begin(), bytes.end()};
}

TEST(RecorderLauncher, StartsTheInstalledRecorderWithTheSameArguments) {
    test::TempFolder folder;
    const fs::path launcher = folder.path() / "recorder";
    ensureRecorderLauncher(launcher, fakeRecorder(folder.path(), "it's the recorder"));
    ASSERT_EQ(std::system(("'" + launcher.string() + "' '/a b/(voice32k).wav'").c_str()), 0);
    EXPECT_EQ(heard(folder.path()), "/a b/(voice32k).wav|");

    // The program moved: our launcher follows it.
    ensureRecorderLauncher(launcher, fakeRecorder(folder.path(), "moved"));
    fs::remove(folder.path() / "heard");
    ASSERT_EQ(std::system(("'" + launcher.string() + "' x").c_str()), 0);
    EXPECT_EQ(heard(folder.path()), "x|");
}

TEST(RecorderLauncher, NeverReplacesTheUsersOwnRecorder) {
    test::TempFolder folder;
    const fs::path launcher = folder.path() / "recorder";
    const std::vector<std::uint8_t> mine{'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'};
    writeWholeFile(launcher, mine);
    ensureRecorderLauncher(launcher, folder.path() / "quenmoor-recorder");
    EXPECT_EQ(readWholeFile(launcher), mine);
}

} // namespace
