// Starting an outside program: its arguments and its working folder reach it as the exact bytes of
// the names, even when they are not valid text, and a program that cannot be run is reported.

#include "quenmoor/platform/qt/program_starter.h"

#include "test_support.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

// Waits for a file the started program writes last; the program runs on its own, so this polls.
bool appears(const fs::path& file) {
    for (int i = 0; i < 400 && !fs::exists(file); ++i) QTest::qWait(25);
    return fs::exists(file);
}

TEST(ProgramStarter, PassesNamesThatAreNotValidTextUnchanged) {
    test::TempFolder temp;
    // Latin-1 bytes, as a recording copied from an older system may carry: not valid UTF-8.
    const fs::path folder = temp.path() / std::string("Aufnahmen \xe4\xf6\xfc");
    fs::create_directories(folder);
    const fs::path argument = folder / std::string("(voice32k) \xff.wav");
    const fs::path seen = temp.path() / "seen.txt";
    const std::string script = "printf '%s|%s' \"$1\" \"$(pwd -P)\" > \"$2.part\" && mv \"$2.part\" \"$2\"";

    ASSERT_TRUE(startProgram("/bin/sh", {"-c", script, "sh", argument.native(), seen.native()}, folder));
    ASSERT_TRUE(appears(seen));
    const auto bytes = test::readFile(seen);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              argument.native() + "|" + fs::canonical(folder).native());
}

TEST(ProgramStarter, ReportsAProgramOrFolderThatCannotBeUsed) {
    test::TempFolder temp;
    const fs::path notAProgram = temp.path() / "plain.txt";
    test::writeFile(notAProgram, {'h', 'i'});
    EXPECT_FALSE(startProgram(temp.path() / "missing", {}, temp.path()));
    EXPECT_FALSE(startProgram(notAProgram, {}, temp.path()));
    EXPECT_FALSE(startProgram("/bin/true", {}, temp.path() / "no such folder"));
    EXPECT_TRUE(startProgram("/bin/true", {}, {}));
}

} // namespace
