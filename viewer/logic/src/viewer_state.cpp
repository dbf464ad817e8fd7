#include "quenmoor/viewer/viewer_state.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/text_case.h"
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

} // namespace

std::vector<std::string> readVisualKeys(const fs::path& file, const MessageFn& message) {
    std::vector<std::string> lines;
    try {
        lines = readTextLines(file, kVisualsReadLimit);
    } catch (const std::exception& e) {
        showMessage(message, std::string("The keyboard shortcuts could not be read: ") + e.what());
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

std::vector<std::string> listCatalogue(const fs::path& matrices, const MessageFn& message) {
    std::error_code error;
    std::vector<std::string> names = listSubfolders(matrices, error);
    if (error) showMessage(message, listingFailure(matrices, error));
    std::erase(names, std::string("!source"));
    sortWithoutCase(names);
    return names;
}

void StartUp(ViewerState& state, const ViewerHooks& hooks) {
    state.loaded.binWidth = 125.0 / 128.0;

    state.catalogue.blankerHeight = kBlankerEmpty;
    state.catalogue.blankerVisible = true;
    letEventsRun(hooks);

    state.gallery.matrixEnabled = false;
    state.dataPage.enabled = false;
    state.dataPage.mapsWidth = 800;
    state.catalogue.processingEnabled = true;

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

    for (RenderingChannel& channel : state.channels.rendering.channels)
        channel.channelFile = ChannelFileName(channel.letter, 0);
    const std::array<std::string, 6> titles{"Imaginary Magnitude Matrix", "Real Magnitude Matrix",
                                            "Complex Magnitude Matrix",   "Imaginary Chromaphase Matrix",
                                            "Real Chromaphase Matrix",    "Complex Chromaphase Matrix"};
    for (std::size_t i = 0; i < state.gallery.matrixTitles.size(); ++i)
        state.gallery.matrixTitles[i] = titles[i % 6];

    RefreshCatalogue(state, hooks.message);

    state.gallery.visualKeys = readVisualKeys(state.visualsFile(), hooks.message);
    state.gallery.visualKeyCount = static_cast<int>(state.gallery.visualKeys.size());

    state.gallery.resizeOn = true;
    state.gallery.dynamicPhaseOn = true;

    state.gallery.resizeBoxEnabled = false;
    state.gallery.dynamicsBoxEnabled = false;
    state.timers.chromaRunning = true;
    state.dataPage.visible = false;
    state.channels.jumpButtonsEnabled = true;
    state.dataPage.showFlats = true;
}

void RefreshCatalogue(ViewerState& state, const MessageFn& message) {
    state.catalogue.listings = listCatalogue(state.program.root.matrices(), message);
    state.catalogue.listingsChosen = -1;
}

void ChooseListing(ViewerState& state, int index, const ViewerHooks& hooks) {
    if (state.catalogue.loading) return;
    if (index < -1 || index >= static_cast<int>(state.catalogue.listings.size())) index = -1;
    if (index == state.catalogue.listingsChosen) return;
    state.catalogue.listingsChosen = index;
    if (index >= 0) ListingsChosen(state, hooks);
}

void ListingsChosen(ViewerState& state, const ViewerHooks& hooks) {
    LoadVoicing(state, hooks);
}

void ProcessNewVoicing(ViewerState& state, const ViewerHooks& hooks) {
    if (state.catalogue.loading || state.catalogue.processing) return;
    state.catalogue.processing = true;
    struct EndsProcessing {
        CatalogueState& catalogue;
        ~EndsProcessing() { catalogue.processing = false; }
    } endsProcessing{state.catalogue};

    state.program.processedVoicing.clear();
    state.catalogue.blankerHeight = kBlankerFull;
    state.catalogue.blankerVisible = true;
    letEventsRun(hooks);

    if (hooks.openProcessingWindow) hooks.openProcessingWindow();

    RefreshCatalogue(state, hooks.message);
    const std::string& processed = state.program.processedVoicing;
    if (!processed.empty()) {
        int found = -1;
        for (std::size_t i = 0; i < state.catalogue.listings.size(); ++i)
            if (state.catalogue.listings[i] == processed) found = static_cast<int>(i);
        if (found >= 0) ChooseListing(state, found, hooks);
        state.catalogue.blankerHeight = kBlankerAway;
        state.catalogue.blankerVisible = false;
    } else {
        state.catalogue.blankerHeight = kBlankerEmpty;
        state.catalogue.blankerVisible = true;
    }
    letEventsRun(hooks);
}

void ChannelNavigationClicked(ViewerState& state, int channel) {
    state.channels.panelShown = channel == 1 ? 2 : channel == 2 ? 3 : 0;
}

void ExitProgram(const ViewerHooks& hooks) {
    if (hooks.ejectPlayers) hooks.ejectPlayers();
    if (hooks.endProgram) hooks.endProgram();
}

} // namespace quenmoor
