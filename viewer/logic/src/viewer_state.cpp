#include "quenmoor/viewer/viewer_state.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/text_lines.h"
#include "quenmoor/viewer/load_voicing.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

// Shortcut lines are a key and a target path; anything past this is not a shortcut table.
constexpr std::size_t kVisualsReadLimit = 1024 * 1024;

void letEventsRun(const ViewerHooks& hooks) {
    if (hooks.yield) hooks.yield();
}

std::string lowered(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::vector<std::string> readVisualKeys(const fs::path& file) {
    std::vector<std::string> lines;
    try {
        lines = readTextLines(file, kVisualsReadLimit);
    } catch (const std::exception&) {
        return {};
    }
    std::vector<std::string> keys;
    for (auto& line : lines) {
        if (line.empty()) continue;
        if (static_cast<int>(keys.size()) == kMaxVisualKeys) break;
        keys.push_back(std::move(line));
    }
    return keys;
}

std::vector<std::string> listCatalogue(const fs::path& matrices) {
    std::vector<std::string> names = listSubfolders(matrices);
    std::erase(names, std::string("!source"));
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lowered(a), lb = lowered(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

void StartUp(ViewerState& state, const ViewerHooks& hooks) {
    state.binWidth = 125.0 / 128.0;

    state.blankerHeight = kBlankerEmpty;
    state.blankerVisible = true;
    letEventsRun(hooks);

    state.matrixEnabled = false;
    state.dataPageEnabled = false;
    state.dataMapsWidth = 800;
    state.processingEnabled = true;

    if (hooks.showSplash) hooks.showSplash();

    try {
        createDeviceConfigIfMissing(state.deviceConfig());
    } catch (const std::exception& e) {
        showMessage(hooks.message, e.what());
    }
    if (hooks.initPlayers) hooks.initPlayers();
    state.devices = {};
    if (hooks.deviceDescriptions) {
        state.devices.secondary.entries = hooks.deviceDescriptions(2);
        state.devices.tertiary.entries = hooks.deviceDescriptions(3);
    }
    RestoreDevices(state.devices, state.deviceConfig(), hooks.setDevice, hooks.message);

    state.channelFile = {"device_a32k.dv1", "device_b32k.dv1", "device_c32k.dv1"};
    const std::array<std::string, 6> titles{"Imaginary Magnitude Matrix", "Real Magnitude Matrix",
                                            "Complex Magnitude Matrix",   "Imaginary Chromaphase Matrix",
                                            "Real Chromaphase Matrix",    "Complex Chromaphase Matrix"};
    for (std::size_t i = 0; i < state.matrixTitles.size(); ++i) state.matrixTitles[i] = titles[i % 6];

    RefreshCatalogue(state);

    state.visualKeys = readVisualKeys(state.visualsFile());
    state.visualKeyCount = static_cast<int>(state.visualKeys.size());

    state.resizeOn = true;
    state.dynamicPhaseOn = true;

    state.resizeBoxEnabled = false;
    state.dynamicsBoxEnabled = false;
    state.chromaRunning = true;
    state.dataPageVisible = false;
    state.jumpButtonsEnabled = true;
    state.showFlats = true;
}

void RefreshCatalogue(ViewerState& state) {
    state.listings = listCatalogue(state.program.root.matrices());
    state.listingsChosen = -1;
}

void ChooseListing(ViewerState& state, int index, const ViewerHooks& hooks) {
    if (state.loading) return;
    if (index < -1 || index >= static_cast<int>(state.listings.size())) index = -1;
    if (index == state.listingsChosen) return;
    state.listingsChosen = index;
    if (index >= 0) ListingsChosen(state, hooks);
}

void ListingsChosen(ViewerState& state, const ViewerHooks& hooks) {
    LoadVoicing(state, hooks);
}

void ProcessNewVoicing(ViewerState& state, const ViewerHooks& hooks) {
    state.program.processedVoicing.clear();
    state.blankerHeight = kBlankerFull;
    state.blankerVisible = true;
    letEventsRun(hooks);

    if (hooks.openProcessingWindow) hooks.openProcessingWindow();

    RefreshCatalogue(state);
    const std::string& processed = state.program.processedVoicing;
    if (!processed.empty()) {
        int found = -1;
        for (std::size_t i = 0; i < state.listings.size(); ++i)
            if (state.listings[i] == processed) found = static_cast<int>(i);
        if (found >= 0) ChooseListing(state, found, hooks);
        state.blankerHeight = kBlankerAway;
        state.blankerVisible = false;
    } else {
        state.blankerHeight = kBlankerEmpty;
        state.blankerVisible = true;
    }
    letEventsRun(hooks);
}

void ExitProgram(const ViewerHooks& hooks) {
    if (hooks.ejectPlayers) hooks.ejectPlayers();
    if (hooks.endProgram) hooks.endProgram();
}

} // namespace quenmoor
