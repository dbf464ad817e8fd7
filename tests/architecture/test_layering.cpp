// The architecture as the build really is: the Qt-free libraries include no Qt header and link no
// Qt, nor do their tests; dependencies point one way only, and the main window's libraries never
// reach the processing window's. The link closures come from the configured build (link_graph.txt).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folders whose code builds with the standard library alone.
const std::vector<std::string> kQtFreeFolders{"analysis",
                                              "import",
                                              "rendering",
                                              "platform/core",
                                              "viewer/logic",
                                              "viewer/data_page",
                                              "processing_window/logic",
                                              "recorder/logic",
                                              "live/logic"};

bool under(const std::string& folder, const std::string& root) {
    return folder == root || folder.starts_with(root + "/");
}

bool qtFree(const std::string& folder) {
    for (const auto& root : kQtFreeFolders)
        if (under(folder, root) || under(folder, "tests/" + root)) return true;
    return under(folder, "tests/architecture");
}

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

struct Target {
    std::string type;
    std::string folder;
    std::vector<std::string> closure; // everything it links, directly or not
};

std::map<std::string, Target> readLinkGraph() {
    std::map<std::string, Target> graph;
    std::ifstream in(fs::path(QUENMOOR_BINARY_DIR) / "link_graph.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, closure;
        Target target;
        std::getline(fields, name, '\t');
        std::getline(fields, target.type, '\t');
        std::getline(fields, target.folder, '\t');
        std::getline(fields, closure);
        std::istringstream names(closure);
        for (std::string dep; std::getline(names, dep, ';');)
            if (!dep.empty()) target.closure.push_back(dep);
        graph[name] = target;
    }
    return graph;
}

bool isQt(const std::string& name) {
    return name.starts_with("Qt") || name.find("Qt6") != std::string::npos;
}

} // namespace

TEST(Layering, QtFreeFoldersIncludeNoQtHeader) {
    const fs::path source = QUENMOOR_SOURCE_DIR;
    for (const auto& root : kQtFreeFolders) {
        for (const auto& folder : {root, "tests/" + root}) {
            const auto hits = qtIncludesUnder(source / folder);
            EXPECT_TRUE(hits.empty()) << folder << " includes Qt:\n" << ::testing::PrintToString(hits);
        }
    }
}

TEST(Layering, QtFreeTargetsAndTheirTestsLinkNoQt) {
    const auto graph = readLinkGraph();
    ASSERT_FALSE(graph.empty()) << "link_graph.txt is missing; configure the build again";
    for (const char* library :
         {"quenmoor_analysis", "quenmoor_import", "quenmoor_rendering", "quenmoor_platform_core",
          "quenmoor_viewer_logic", "quenmoor_viewer_data_page", "quenmoor_processing_window_logic",
          "quenmoor_recorder_logic", "quenmoor_live_logic"}) {
        ASSERT_TRUE(graph.contains(library)) << library;
        EXPECT_TRUE(qtFree(graph.at(library).folder)) << library << " stands in " << graph.at(library).folder;
    }
    for (const auto& [name, target] : graph) {
        if (!qtFree(target.folder)) continue;
        for (const auto& dep : target.closure) EXPECT_FALSE(isQt(dep)) << name << " links " << dep;
    }
}

TEST(Layering, DependenciesPointOneWay) {
    const auto graph = readLinkGraph();
    ASSERT_FALSE(graph.empty());
    // A target of the first folder may never reach a target of the second.
    const std::vector<std::pair<std::string, std::string>> forbidden{
        {"platform", "analysis"},
        {"platform", "import"},
        {"platform", "rendering"},
        {"platform", "viewer"},
        {"platform", "processing_window"},
        {"platform", "app"},
        {"analysis", "import"},
        {"analysis", "rendering"},
        {"analysis", "viewer"},
        {"analysis", "processing_window"},
        {"analysis", "app"},
        {"import", "rendering"},
        {"import", "viewer"},
        {"import", "processing_window"},
        {"import", "app"},
        {"rendering", "viewer"},
        {"rendering", "processing_window"},
        {"rendering", "app"},
        {"viewer", "processing_window"},
        {"viewer", "app"},
        {"processing_window", "viewer"},
        {"processing_window", "app"},
        {"platform", "recorder"},
        {"analysis", "recorder"},
        {"import", "recorder"},
        {"rendering", "recorder"},
        {"viewer", "recorder"},
        {"processing_window", "recorder"},
        {"recorder", "rendering"},
        {"recorder", "viewer"},
        {"recorder", "processing_window"},
        {"recorder", "app"},
        // The live analysis stands on the spectral core alone; the recorder shows it.
        {"platform", "live"},
        {"analysis", "live"},
        {"import", "live"},
        {"rendering", "live"},
        {"viewer", "live"},
        {"processing_window", "live"},
        {"live", "import"},
        {"live", "rendering"},
        {"live", "viewer"},
        {"live", "processing_window"},
        {"live", "recorder"},
        {"live", "app"},
    };
    for (const auto& [name, target] : graph) {
        for (const auto& dep : target.closure) {
            if (!graph.contains(dep)) continue;
            const std::string& depFolder = graph.at(dep).folder;
            for (const auto& [from, to] : forbidden)
                EXPECT_FALSE(under(target.folder, from) && under(depFolder, to))
                    << name << " (" << target.folder << ") reaches " << dep << " (" << depFolder << ")";
        }
    }
}

TEST(Layering, DetectorFindsQtIncludes) {
    const fs::path probe = fs::temp_directory_path() / "quenmoor-layering-probe";
    fs::create_directories(probe);
    std::ofstream(probe / "x.cpp") << "#include <vector>\n  #include <QImage>\n#include <QtCore/QString>\n";
    EXPECT_EQ(qtIncludesUnder(probe).size(), 2u);
    fs::remove_all(probe);
}
