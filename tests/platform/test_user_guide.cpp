// Where the programs find their user guide: beside their own folder, the HTML page before the
// Markdown.

#include "quenmoor/platform/user_guide.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;

// Each case builds a fresh prefix holding bin and share/quenmoor/user-guide, writes the listed
// files with one byte each, and looks from bin: the HTML page wins over the Markdown, and an empty
// path means no guide was found, including when only other names are present.
TEST(UserGuide, IsFoundBesideTheProgramsFolderHtmlFirst) {
    struct Case {
        std::vector<std::string> files;
        std::string found;
    };
    const std::vector<Case> cases{
        {{}, ""},
        {{"user-guide.md"}, "user-guide.md"},
        {{"user-guide.md", "user-guide.html"}, "user-guide.html"},
        {{"README.md"}, ""},
    };
    for (const Case& c : cases) {
        test::TempFolder prefix;
        const fs::path bin = prefix.path() / "bin";
        const fs::path folder = prefix.path() / "share" / "quenmoor" / "user-guide";
        fs::create_directories(bin);
        fs::create_directories(folder);
        for (const std::string& name : c.files) test::writeFile(folder / name, {'#'});
        EXPECT_EQ(installedUserGuide(bin), c.found.empty() ? fs::path() : folder / c.found)
            << ::testing::PrintToString(c.files);
        // The folder is returned whether or not a guide is in it, and is compared in lexically
        // normal form.
        EXPECT_EQ(userGuideFolder(bin), folder.lexically_normal());
    }
}
