/*
 * Drives the viewer's start-up, its catalogue of voicings, and the renames and deletes made from
 * it. StartUp sets state in a fixed order: the blanker, the device config and players, the channel
 * file names, the matrix titles, the catalogue and the shortcut keys. The catalogue is a list of
 * subfolder names with listingsChosen as the index into it, -1 for none. ChooseListing,
 * ProcessNewVoicing, CatalogueFolderChanged, RenameChosenVoicing and DeleteChosenVoicing keep that
 * index in step with the list. They call LoadVoicing or forgetShownVoicing when the voicing shown
 * changes. The loading and processing flags make these entries return early while a load or
 * processing run is under way.
 */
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

// Reads at most kVisualsReadLimit. A read error shows a message and gives no keys. Blank lines are
// skipped, and reading stops once kMaxVisualKeys non-empty lines are kept.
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
    // A listing error is reported, but whatever names came back are still sorted and returned.
    if (error) showMessage(message, listingFailure(matrices, error));
    // The support folder is taken out so it can never be chosen as a voicing.
    std::erase(names, std::string("!source"));
    sortWithoutCase(names);
    return names;
}

void StartUp(ViewerState& state, const ViewerHooks& hooks) {
    // 125 / 128, about 0.977.
    state.loaded.binWidth = 125.0 / 128.0;

    state.catalogue.blankerHeight = kBlankerEmpty;
    state.catalogue.blankerVisible = true;
    // Events run once the blanker is set, so it shows before the slower steps that follow.
    letEventsRun(hooks);

    state.gallery.matrixEnabled = false;
    state.dataPage.enabled = false;
    state.dataPage.mapsWidth = 800;
    state.catalogue.processingEnabled = true;

    if (hooks.showSplash) hooks.showSplash();

    // A failure to create the device config is reported, and start-up goes on.
    try {
        createDeviceConfigIfMissing(state.deviceConfig());
    } catch (const std::exception& e) {
        showMessage(hooks.message, e.what());
    }
    if (hooks.initPlayers) hooks.initPlayers();
    // Devices are reset before the entries are filled; without a deviceDescriptions hook both
    // lists stay empty.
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
    // Titles repeat every six, so index 7 gets "Real Magnitude Matrix" like index 1, matching the
    // j % 6 pictures.
    for (std::size_t i = 0; i < state.gallery.matrixTitles.size(); ++i)
        state.gallery.matrixTitles[i] = titles[i % 6];

    RefreshCatalogue(state, hooks.message);

    state.gallery.visualKeys = readVisualKeys(state.visualsFile(), hooks.message);
    // VisualKey scans at most this many keys.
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
    // Every refresh drops the choice, so choosing the same index afterwards still loads.
    state.catalogue.listingsChosen = -1;
    state.catalogue.listed = true;
}

void ChooseListing(ViewerState& state, int index, const ViewerHooks& hooks) {
    // Ignored during a load. An out-of-range index becomes -1, and the same index returns without
    // a reload. -1 clears the choice but leaves the loaded voicing shown.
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
    // The guard object clears processing on every way out of this function, exceptions included.
    if (state.catalogue.loading || state.catalogue.processing) return;
    state.catalogue.processing = true;
    struct EndsProcessing {
        CatalogueState& catalogue;
        ~EndsProcessing() { catalogue.processing = false; }
    } endsProcessing{state.catalogue};

    // Cleared first, so a name left from an earlier run cannot be picked.
    state.program.processedVoicing.clear();
    state.catalogue.blankerHeight = kBlankerFull;
    state.catalogue.blankerVisible = true;
    letEventsRun(hooks);

    if (hooks.openProcessingWindow) hooks.openProcessingWindow();

    RefreshCatalogue(state, hooks.message);
    const std::string& processed = state.program.processedVoicing;
    // The last listing equal to the name is chosen. The blanker is taken away once a name is set,
    // whether or not it was found in the list.
    if (!processed.empty()) {
        int found = -1;
        for (std::size_t i = 0; i < state.catalogue.listings.size(); ++i)
            if (state.catalogue.listings[i] == processed) found = static_cast<int>(i);
        // RefreshCatalogue has just set the choice to -1, so a found index always differs and
        // ChooseListing loads it.
        if (found >= 0) ChooseListing(state, found, hooks);
        state.catalogue.blankerHeight = kBlankerAway;
        state.catalogue.blankerVisible = false;
    } else {
        state.catalogue.blankerHeight = kBlankerEmpty;
        state.catalogue.blankerVisible = true;
    }
    letEventsRun(hooks);
}

// Empty when nothing is chosen or the index is past the list.
std::string chosenVoicing(const CatalogueState& catalogue) {
    const int chosen = catalogue.listingsChosen;
    return chosen >= 0 && chosen < static_cast<int>(catalogue.listings.size())
               ? catalogue.listings[static_cast<std::size_t>(chosen)]
               : std::string();
}

// True only once a listing was made, it came back empty, the blanker is up and no load or
// processing runs.
bool showsEmptyHint(const CatalogueState& catalogue) {
    return catalogue.listed && catalogue.listings.empty() && catalogue.blankerVisible &&
           !catalogue.processing && !catalogue.loading;
}

std::string deleteQuestion(const std::string& voicing) {
    return "Delete the voicing \"" + voicing + "\"? Its folder goes to the trash.";
}

namespace {

// Index of the first equal name, or -1.
int indexOf(const std::vector<std::string>& listings, const std::string& name) {
    const auto found = std::find(listings.begin(), listings.end(), name);
    return found == listings.end() ? -1 : static_cast<int>(found - listings.begin());
}

// The voicing shown has gone: no sound of it plays on, and the window is empty as at start-up.
void forgetShownVoicing(ViewerState& state, const ViewerHooks& hooks) {
    if (hooks.resetChannels) hooks.resetChannels();
    state.loaded.voicingName.clear();
    state.gallery.presentation = false;
    state.gallery.matrixVisible = false;
    state.dataPage.visible = false;
    state.dataPage.mapsVisible = false;
    state.catalogue.blankerHeight = kBlankerEmpty;
    state.catalogue.blankerVisible = true;
}

// Lists the catalogue again, the choice following the voicing's name; -1 when it has gone.
void relist(ViewerState& state, const ViewerHooks& hooks, const std::string& chosen) {
    state.catalogue.listings = listCatalogue(state.program.root.matrices(), hooks.message);
    // The choice follows the name, so it lands on the voicing's new position or becomes -1 when
    // the name is not listed.
    state.catalogue.listingsChosen = chosen.empty() ? -1 : indexOf(state.catalogue.listings, chosen);
}

} // namespace

void CatalogueFolderChanged(ViewerState& state, const ViewerHooks& hooks) {
    if (state.catalogue.loading || state.catalogue.processing) return;
    const std::string chosen = chosenVoicing(state.catalogue);
    relist(state, hooks, chosen);
    // The window is emptied only when the chosen name vanished and it is the one loaded. A choice
    // that only moved keeps its voicing without a reload.
    if (!chosen.empty() && state.catalogue.listingsChosen < 0 && state.loaded.voicingName == chosen)
        forgetShownVoicing(state, hooks);
}

void RenameChosenVoicing(ViewerState& state, const ViewerHooks& hooks, const std::string& newName) {
    const std::string from = chosenVoicing(state.catalogue);
    if (from.empty() || state.catalogue.loading || state.catalogue.processing || newName == from) return;
    try {
        RenameVoicing(state.program.root, from, newName);
    } catch (const VoicingEditError& e) {
        showMessage(hooks.message, e.what());
        // Refused or failed, the voicing is whole and stays chosen; a rename that went through
        // but could not remove the old folder lists both.
        relist(state, hooks, from);
        return;
    }
    // Relisting with no name leaves the choice at -1, so ChooseListing sees a new index and
    // reloads. A new name not listed gives -1, and nothing loads.
    relist(state, hooks, "");
    // Loaded again: the pictures and files shown are those of the new name.
    ChooseListing(state, indexOf(state.catalogue.listings, newName), hooks);
}

void DeleteChosenVoicing(ViewerState& state, const ViewerHooks& hooks) {
    const std::string voicing = chosenVoicing(state.catalogue);
    if (voicing.empty() || state.catalogue.loading || state.catalogue.processing) return;
    // Without a confirm hook, or on a refusal, nothing is deleted.
    if (!hooks.confirm || !hooks.confirm(deleteQuestion(voicing))) return;
    // Its renderings may be playing: they go before the folder does.
    const bool shown = state.loaded.voicingName == voicing;
    // Channels of the shown voicing are reset before the folder is touched.
    if (shown && hooks.resetChannels) hooks.resetChannels();
    try {
        // Kept returns with the listing unchanged, even though the channels may already have been
        // reset.
        if (DeleteVoicing(state.program.root, voicing, hooks.trash, hooks.confirm) == VoicingDeletion::Kept)
            return;
    } catch (const VoicingEditError& e) {
        showMessage(hooks.message, e.what());
        return;
    }
    relist(state, hooks, "");
    if (shown) forgetShownVoicing(state, hooks);
    letEventsRun(hooks);
}

void ChannelNavigationClicked(ViewerState& state, int channel) {
    // Channel 1 shows panel 2, channel 2 shows panel 3, and any other value shows panel 0.
    state.channels.panelShown = channel == 1 ? 2 : channel == 2 ? 3 : 0;
}

void ExitProgram(const ViewerHooks& hooks) {
    // Players are ejected before the program ends.
    if (hooks.ejectPlayers) hooks.ejectPlayers();
    if (hooks.endProgram) hooks.endProgram();
}

} // namespace quenmoor
