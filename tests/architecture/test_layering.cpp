// The spectral core, the rendering computation and the Qt-free platform library must build with the
// standard library alone, so that they stay testable and deterministic without a window system.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> qtIncludesUnder(const fs::path& folder) {
    static const std::regex qtInclude(R"(^\s*#\s*include\s*[<"](Q[A-Za-z]|qt[a-z]*/|Qt[A-Z]))");
    std::vector<std::string> hits;
    if (!fs::exists(folder)) return hits;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".cc") continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
            if (std::regex_search(line, qtInclude))
                hits.push_back(entry.path().string() + ":" + std::to_string(number) + ": " + line);
    }
    return hits;
}

} // namespace

TEST(Layering, CoreLibrariesIncludeNoQtHeader) {
    const fs::path source = QUENMOOR_SOURCE_DIR;
    for (const char* folder : {"analysis", "import", "rendering/include", "rendering/src", "platform/core",
                               "viewer/data_page", "viewer/logic"}) {
        const auto hits = qtIncludesUnder(source / folder);
        EXPECT_TRUE(hits.empty()) << folder << " includes Qt:\n" << ::testing::PrintToString(hits);
    }
}

TEST(Layering, DetectorFindsQtIncludes) {
    const fs::path probe = fs::temp_directory_path() / "quenmoor-layering-probe";
    fs::create_directories(probe);
    std::ofstream(probe / "x.cpp") << "#include <vector>\n  #include <QImage>\n#include <QtCore/QString>\n";
    EXPECT_EQ(qtIncludesUnder(probe).size(), 2u);
    fs::remove_all(probe);
}
