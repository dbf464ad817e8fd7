// The architecture as the build really is: every library stands in a declared layer (layers.txt)
// and links only lower ranks of its own window or of none, nothing closes a cycle, the Qt-free
// libraries and their tests include and link no Qt, every folder of tests is one a layer declares,
// and the dependency diagram in docs/architecture.md is the one the link graph gives. The checker
// itself is shown to fail on small graphs and trees made to break each rule.

#include "layering.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace quenmoor::architecture {
namespace {

// Root of the source tree, fixed when the test is compiled; layers.txt, the architecture notes and
// the folders checked below are all found from it.
const fs::path kSource = QUENMOOR_SOURCE_DIR;

// An unreadable layers.txt opens a failed stream, and the build test reads an empty result as a
// missing file.
Layers declaredLayers() {
    std::ifstream in(kSource / "tests/architecture/layers.txt");
    return parseLayers(in);
}

// link_graph.txt sits in the build directory rather than the source tree, so an empty graph here
// means the build has not written it yet.
LinkGraph builtGraph() {
    std::ifstream in(fs::path(QUENMOOR_BINARY_DIR) / "link_graph.txt");
    return parseLinkGraph(in);
}

// Parses inline text with the same parser as the real files, so the checker tests can state small
// layer tables directly.
Layers layersOf(const std::string& text) {
    std::istringstream in(text);
    return parseLayers(in);
}

// Like layersOf, this parses an inline link graph, so each broken-rule case is just one extra line
// of text.
LinkGraph graphOf(const std::string& text) {
    std::istringstream in(text);
    return parseLinkGraph(in);
}

// Puts each fault on its own line, ending in a newline, so an assertion message lists them all and
// find() can search across them; no faults give an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The text between "```mermaid" and the next "```" in the architecture notes, and where it starts.
struct DiagramBlock {
    // The whole notes file, kept so the block can be replaced in place and the rest written back
    // unchanged.
    std::string notes;
    // start is the index just past the opening fence line and end is the index of the closing
    // fence; both stay npos when no opening fence is found, and end alone is npos when it has no
    // closing fence.
    std::size_t start = std::string::npos, end = std::string::npos;
};

// Reads in binary so line endings survive byte for byte. Example: for "x\n```mermaid\nA\n```" the
// fence is at 2, start is 2 + 11 = 13, end is 15, and the block is "A\n".
DiagramBlock diagramBlock(const fs::path& notes) {
    DiagramBlock block;
    std::ifstream in(notes, std::ios::binary);
    block.notes.assign(std::istreambuf_iterator<char>(in), {});
    const std::string open = "```mermaid\n";
    const std::size_t at = block.notes.find(open);
    if (at == std::string::npos) return block;
    block.start = at + open.size();
    block.end = block.notes.find("```", block.start);
    return block;
}

} // namespace

// Both inputs must be non-empty first; otherwise a missing file would give an empty fault list and
// pass.
TEST(Layering, TheBuildKeepsTheLayers) {
    const Layers layers = declaredLayers();
    ASSERT_FALSE(layers.empty()) << "tests/architecture/layers.txt is missing";
    const LinkGraph graph = builtGraph();
    ASSERT_FALSE(graph.empty()) << "link_graph.txt is missing; configure the build again";
    // These three libraries must be present, so a graph that lacks them cannot pass the layer
    // check with nothing to judge.
    for (const char* library : {"quenmoor_platform_core", "quenmoor_analysis", "quenmoor_import"})
        EXPECT_TRUE(graph.contains(library)) << library;
    const std::vector<std::string> faults = linkFaults(layers, graph);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Layering, TheSourceTreeKeepsTheLayers) {
    // Checks the source folders against the declared layers; every fault is printed, one per line.
    const std::vector<std::string> faults = folderFaults(declaredLayers(), kSource);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// `cmake --build <build> --target architecture_diagram` writes the diagram into the notes.
TEST(Layering, TheDiagramIsTheLinkGraphs) {
    const Layers layers = declaredLayers();
    const LinkGraph graph = builtGraph();
    // Without the Qt platform library the graph has no Qt layers, so a diagram built from it could
    // never match the notes.
    if (!graph.contains("quenmoor_platform_qt"))
        GTEST_SKIP() << "a build without Qt lacks the windows' layers";
    const std::string diagram = dependencyDiagram(layers, graph);
    const fs::path notes = kSource / "docs/architecture.md";
    DiagramBlock block = diagramBlock(notes);
    // Only end is checked, because end is npos whenever start is.
    ASSERT_NE(block.end, std::string::npos) << "no ```mermaid block in " << notes;
    // With QUENMOOR_WRITE_DIAGRAM set to any value, the block is overwritten with the generated
    // diagram and the notes are saved; the test then returns without comparing.
    if (std::getenv("QUENMOOR_WRITE_DIAGRAM")) {
        block.notes.replace(block.start, block.end - block.start, diagram);
        std::ofstream(notes, std::ios::binary) << block.notes;
        return;
    }
    // Compares byte for byte, so even a whitespace difference in the notes fails.
    EXPECT_EQ(block.notes.substr(block.start, block.end - block.start), diagram)
        << "the diagram in docs/architecture.md is not the link graph's; run the build's "
           "architecture_diagram target";
}

TEST(Layering, TheCheckerFindsEveryBrokenRule) {
    // Columns follow the header line, with "-" for none. Windows a and b each have a logic layer,
    // b also has a Qt ui layer, app lists both windows and tool lists only b.
    const Layers layers = layersOf("# folder rank kind window tests\n"
                                   "core 0 std - tests/core\n"
                                   "qt 1 qt - -\n"
                                   "lib 1 std - tests/lib\n"
                                   "wa/logic 2 std a -\n"
                                   "wb/logic 2 std b -\n"
                                   "wb/ui 3 qt b -\n"
                                   "app 4 app a,b -\n"
                                   "tool 4 app b -\n");
    // Tab-separated lines: name, target type, folder, then two ';'-separated lists of linked
    // targets. This graph keeps every rule, so each case below differs from it by one added line.
    const std::string sound = "core_lib\tSTATIC_LIBRARY\tcore\t\t\n"
                              "qt_lib\tSTATIC_LIBRARY\tqt\tQt6::Widgets;core_lib\tQt6::Widgets;core_lib\n"
                              "lib\tSTATIC_LIBRARY\tlib\tcore_lib\tcore_lib\n"
                              "wa\tSTATIC_LIBRARY\twa/logic\tcore_lib;lib\tlib\n"
                              "wb\tSTATIC_LIBRARY\twb/logic\tcore_lib;lib\tlib\n"
                              "wb_ui\tSTATIC_LIBRARY\twb/ui\tcore_lib;lib;qt_lib;wb\twb;qt_lib\n"
                              "program\tEXECUTABLE\tapp\tcore_lib;lib;qt_lib;wa;wb;wb_ui\twa;wb_ui\n"
                              "test_lib\tEXECUTABLE\ttests/lib\tcore_lib;lib\tlib\n";
    // The base graph must give no fault; otherwise a case could match a fault it did not cause.
    ASSERT_TRUE(linkFaults(layers, graphOf(sound)).empty()) << joined(linkFaults(layers, graphOf(sound)));

    struct Case {
        const char* rule;
        std::string target; // one more line of the graph
        std::string fault;  // found in one of the faults
    };
    // In order: core at rank 0 links lib at rank 1; lib links qt_lib at its own rank; a b-window
    // ui links the a-window library; tool, which lists only b, links wa; a lib test links rank-2
    // wa; a std library links Qt6::Core; a target sits in the undeclared folder "extra"; lib_a and
    // lib_b link each other.
    const Case cases[] = {
        {"upwards", "core_up\tSTATIC_LIBRARY\tcore\tlib;core_lib\tlib\n", "not a lower rank"},
        {"sideways", "lib_side\tSTATIC_LIBRARY\tlib\tqt_lib\tqt_lib\n", "not a lower rank"},
        {"into another window", "wb_ui_2\tSTATIC_LIBRARY\twb/ui\twa;lib;core_lib\twa\n", "another window"},
        {"a window the program does not open", "tool\tEXECUTABLE\ttool\twa;lib;core_lib\twa\n",
         "a window the program does not open"},
        {"a test above its layer", "test_lib_2\tEXECUTABLE\ttests/lib\twa;lib;core_lib\twa\n",
         "a test links above its layer"},
        {"Qt-free linking Qt", "lib_qt\tSTATIC_LIBRARY\tlib\tQt6::Core;core_lib\tQt6::Core;core_lib\n",
         "is Qt-free but links Qt6::Core"},
        {"undeclared folder", "stray\tSTATIC_LIBRARY\textra\tcore_lib\tcore_lib\n",
         "which no layer declares"},
        {"cycle within a layer",
         "lib_a\tSTATIC_LIBRARY\tlib\tlib_b;core_lib\tlib_b\nlib_b\tSTATIC_LIBRARY\tlib\tlib_a\tlib_a\n",
         "cycle: lib_a -> lib_b -> lib_a"},
    };
    for (const Case& c : cases) {
        // Only the expected text is looked for, so a case may produce other faults as well.
        const std::vector<std::string> faults = linkFaults(layers, graphOf(sound + c.target));
        EXPECT_NE(joined(faults).find(c.fault), std::string::npos) << c.rule << ":\n" << joined(faults);
    }
}

TEST(Layering, TheCheckerFindsMissingAndUndeclaredFolders) {
    // The process id makes the folder name unique to this run; remove_all clears anything left
    // under that name before the tree is built.
    const fs::path tree = fs::temp_directory_path() / ("quenmoor-layering-" + std::to_string(::getpid()));
    fs::remove_all(tree);
    // tests/lib is declared but never made, while tests/stray is made but declared by no layer.
    for (const char* folder : {"core", "tests/core", "lib", "tests/stray"})
        fs::create_directories(tree / folder);
    std::ofstream(tree / "lib/a.cpp")
        << "#include <vector>\n  #include <QImage>\n#include <QtCore/QString>\n";
    std::ofstream(tree / "tests/core/test_core.cpp") << "\n";
    std::ofstream(tree / "tests/stray/test_stray.cpp") << "\n";
    const std::string faults =
        joined(folderFaults(layersOf("core 0 std - tests/core\nlib 1 std - tests/lib\n"), tree));
    // The faults are already copied into a string, so the tree can be removed before the checks.
    fs::remove_all(tree);
    EXPECT_NE(faults.find("tests/lib is declared but missing"), std::string::npos) << faults;
    EXPECT_NE(faults.find("which no layer declares"), std::string::npos) << faults;
    // Faults name the file and line, as "a.cpp:2:".
    EXPECT_NE(faults.find("a.cpp:2:"), std::string::npos) << faults;
    EXPECT_NE(faults.find("a.cpp:3:"), std::string::npos) << faults;
    EXPECT_EQ(faults.find("a.cpp:1:"), std::string::npos) << faults;
}

} // namespace quenmoor::architecture
