#pragma once

// The layering rules as plain functions over the declared layers (layers.txt) and the link graph
// the build writes (link_graph.txt), so that the test can run them on the real build and on small
// graphs made to break them.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quenmoor::architecture {

namespace fs = std::filesystem;

struct Layer {
    std::string folder;
    int rank = 0;
    std::string kind;   // std, qt or app
    std::string window; // "-" for none; for a program (kind app), the windows it opens
    std::string tests;  // "-" for none
};
using Layers = std::vector<Layer>;

struct Target {
    std::string type;
    std::string folder;
    std::vector<std::string> closure; // everything it links, directly or not
    std::vector<std::string> direct;
};
using LinkGraph = std::map<std::string, Target>;

// The test folders that stand for no layer: the shared test support and this test itself.
inline bool supportFolder(const std::string& folder) {
    return folder == "tests" || folder == "tests/support";
}
inline bool checkerFolder(const std::string& folder) {
    return folder == "tests/architecture";
}

inline Layers parseLayers(std::istream& in) {
    Layers layers;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream fields(line);
        Layer layer;
        if (fields >> layer.folder >> layer.rank >> layer.kind >> layer.window >> layer.tests)
            layers.push_back(layer);
    }
    return layers;
}

inline std::vector<std::string> splitNames(const std::string& text) {
    std::vector<std::string> names;
    std::istringstream in(text);
    for (std::string name; std::getline(in, name, ';');)
        if (!name.empty()) names.push_back(name);
    return names;
}

inline LinkGraph parseLinkGraph(std::istream& in) {
    LinkGraph graph;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name, closure, direct;
        Target target;
        std::getline(fields, name, '\t');
        std::getline(fields, target.type, '\t');
        std::getline(fields, target.folder, '\t');
        std::getline(fields, closure, '\t');
        std::getline(fields, direct);
        target.closure = splitNames(closure);
        target.direct = splitNames(direct);
        if (!name.empty()) graph[name] = target;
    }
    return graph;
}

inline bool isQt(const std::string& name) {
    return name.starts_with("Qt") || name.find("Qt6") != std::string::npos;
}

inline bool under(const std::string& folder, const std::string& root) {
    return folder == root || folder.starts_with(root + "/");
}

// Where a target's folder stands: in a layer's code, or in its tests. A folder of tests shared by
// several layers (tests/app) stands for the highest of them.
struct Place {
    const Layer* layer = nullptr;
    bool test = false;
};

inline std::optional<Place> placeOf(const Layers& layers, const std::string& folder) {
    std::optional<Place> found;
    for (const Layer& layer : layers)
        if (layer.tests == folder && (!found || layer.rank > found->layer->rank)) found = Place{&layer, true};
    if (found) return found;
    for (const Layer& layer : layers)
        if (under(folder, layer.folder) && (!found || layer.folder.size() > found->layer->folder.size()))
            found = Place{&layer, false};
    return found;
}

// A dependency cycle among the targets, as "a -> b -> a", or the empty text.
inline std::string findCycle(const LinkGraph& graph) {
    std::map<std::string, int> state; // 1 on the path, 2 done
    std::vector<std::string> path;
    std::string cycle;
    std::function<bool(const std::string&)> visit = [&](const std::string& name) {
        state[name] = 1;
        path.push_back(name);
        for (const std::string& dep : graph.at(name).direct) {
            if (!graph.contains(dep)) continue;
            if (state[dep] == 1) {
                const auto start = std::find(path.begin(), path.end(), dep);
                for (auto it = start; it != path.end(); ++it) cycle += *it + " -> ";
                cycle += dep;
                return true;
            }
            if (state[dep] == 0 && visit(dep)) return true;
        }
        path.pop_back();
        state[name] = 2;
        return false;
    };
    for (const auto& [name, target] : graph)
        if (state[name] == 0 && visit(name)) return cycle;
    return {};
}

// A program's window column lists the windows it opens, "viewer,processing_window"; "-" opens none.
inline bool opensWindow(const Layer& program, const std::string& window) {
    const std::string windows = "," + program.window + ",";
    return windows.find("," + window + ",") != std::string::npos;
}

// Every way the link graph breaks the layers: a target in an undeclared folder, a library linking
// upwards, sideways or into another window, a program linking a window it does not open, a test
// linking above its layer, a Qt-free target or test reaching Qt, and any cycle.
inline std::vector<std::string> linkFaults(const Layers& layers, const LinkGraph& graph) {
    std::vector<std::string> faults;
    for (const auto& [name, target] : graph) {
        if (supportFolder(target.folder)) continue;
        const std::optional<Place> place = placeOf(layers, target.folder);
        if (!place && !checkerFolder(target.folder)) {
            faults.push_back(name + " stands in " + target.folder + ", which no layer declares");
            continue;
        }
        const bool qtFree = !place || place->layer->kind == "std";
        if (qtFree)
            for (const std::string& dep : target.closure)
                if (isQt(dep))
                    faults.push_back(name + " (" + target.folder + ") is Qt-free but links " + dep);
        if (!place) continue;
        const Layer& layer = *place->layer;
        for (const std::string& dep : target.direct) {
            if (!graph.contains(dep)) continue;
            const std::optional<Place> to = placeOf(layers, graph.at(dep).folder);
            if (!to || to->test) continue;
            const Layer& other = *to->layer;
            if (&other == &layer) continue;
            const std::string edge = name + " (" + layer.folder + ", rank " + std::to_string(layer.rank) +
                                     ") links " + dep + " (" + other.folder + ", rank " +
                                     std::to_string(other.rank) + ")";
            if (place->test) {
                if (other.rank > layer.rank) faults.push_back(edge + ": a test links above its layer");
                continue;
            }
            if (other.rank >= layer.rank) faults.push_back(edge + ": not a lower rank");
            if (other.window == "-") continue;
            if (layer.kind == "app") {
                if (!opensWindow(layer, other.window))
                    faults.push_back(edge + ": a window the program does not open");
            } else if (other.window != layer.window) {
                faults.push_back(edge + ": another window's library");
            }
        }
    }
    if (const std::string cycle = findCycle(graph); !cycle.empty()) faults.push_back("cycle: " + cycle);
    return faults;
}

inline std::vector<std::string> qtIncludesUnder(const fs::path& folder) {
    static const std::regex qtInclude(R"(^\s*#\s*include\s*[<"](Q[A-Za-z]|qt[a-z]*/|Qt[A-Z]))");
    std::vector<std::string> hits;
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

// Every way the source tree escapes the declared layers: a declared folder or test folder that is
// missing, a folder of tests that no layer declares (so nothing would scan it), and a Qt header in
// a Qt-free folder or its tests.
inline std::vector<std::string> folderFaults(const Layers& layers, const fs::path& source) {
    std::vector<std::string> faults;
    std::set<std::string> testFolders;
    for (const Layer& layer : layers) {
        std::vector<std::string> folders{layer.folder};
        if (layer.tests != "-") {
            folders.push_back(layer.tests);
            testFolders.insert(layer.tests);
        }
        for (const std::string& folder : folders) {
            if (!fs::is_directory(source / folder)) {
                faults.push_back(folder + " is declared but missing");
                continue;
            }
            if (layer.kind == "std")
                for (const std::string& hit : qtIncludesUnder(source / folder))
                    faults.push_back("Qt-free " + folder + " includes Qt: " + hit);
        }
    }
    if (fs::is_directory(source / "tests"))
        for (const auto& entry : fs::recursive_directory_iterator(source / "tests")) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || !name.starts_with("test_") || entry.path().extension() != ".cpp")
                continue;
            const std::string folder = fs::relative(entry.path().parent_path(), source).generic_string();
            if (!testFolders.contains(folder) && !checkerFolder(folder) && !supportFolder(folder))
                faults.push_back(entry.path().string() + " is in " + folder + ", which no layer declares");
        }
    return faults;
}

// The program's layers and their dependencies as a Mermaid graph: one node per declared folder
// (without the benchmarks and fuzzers), one edge per dependency that no longer path implies.
inline std::string dependencyDiagram(const Layers& layers, const LinkGraph& graph) {
    std::vector<const Layer*> nodes;
    for (const Layer& layer : layers)
        if (layer.folder != "bench" && layer.folder != "fuzz") nodes.push_back(&layer);
    std::stable_sort(nodes.begin(), nodes.end(), [](const Layer* a, const Layer* b) {
        return a->rank != b->rank ? a->rank > b->rank : a->folder < b->folder;
    });
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& [name, target] : graph) {
        const std::optional<Place> from = placeOf(layers, target.folder);
        if (!from || from->test) continue;
        for (const std::string& dep : target.direct) {
            if (!graph.contains(dep)) continue;
            const std::optional<Place> to = placeOf(layers, graph.at(dep).folder);
            if (to && !to->test && to->layer != from->layer)
                edges[from->layer->folder].insert(to->layer->folder);
        }
    }
    // Reached from a folder through at least two edges.
    const auto reachedIndirectly = [&](const std::string& from, const std::string& to) {
        std::set<std::string> seen;
        std::vector<std::string> pending;
        for (const std::string& next : edges[from])
            if (next != to) pending.push_back(next);
        while (!pending.empty()) {
            const std::string current = pending.back();
            pending.pop_back();
            if (current == to) return true;
            if (!seen.insert(current).second) continue;
            for (const std::string& next : edges[current]) pending.push_back(next);
        }
        return false;
    };
    const auto id = [](std::string folder) {
        std::replace(folder.begin(), folder.end(), '/', '_');
        return folder;
    };
    std::string text = "graph TD\n";
    for (const Layer* node : nodes) text += "    " + id(node->folder) + "[" + node->folder + "]\n";
    for (const Layer* from : nodes)
        for (const Layer* to : nodes)
            if (edges[from->folder].contains(to->folder) && !reachedIndirectly(from->folder, to->folder))
                text += "    " + id(from->folder) + " --> " + id(to->folder) + "\n";
    return text;
}

} // namespace quenmoor::architecture
