#pragma once

#include "quenmoor/analysis/messages.h"
#include "quenmoor/analysis/program_state.h"
#include "quenmoor/rendering/rendering_channels.h"
#include "quenmoor/viewer/data_page/data_page.h"
#include "quenmoor/viewer/device_choice.h"
#include "quenmoor/viewer/gallery_state.h"
#include "quenmoor/viewer/loaded_voicing.h"
#include "quenmoor/viewer/picture_views.h"
#include "quenmoor/viewer/voicing_edits.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quenmoor {

inline constexpr const char* kVersionText = "r20040222";
inline constexpr int kMaxVisualKeys = 100;

// The curtain heights of the main window: over everything above the bottom bar, over the whole
// window, and out of the way.
inline constexpr int kBlankerEmpty = 557;
inline constexpr int kBlankerFull = 600;
inline constexpr int kBlankerAway = 5;

// The catalogue and the bottom bar, with the black curtain over the rest of the window.
struct CatalogueState {
    std::vector<std::string> listings; // the catalogue, sorted without regard to case
    int listingsChosen = -1;
    bool loading = false;          // a voicing is loading under the curtain
    bool processing = false;       // "Process New Voicing" is under way
    bool processingEnabled = true; // "Process New Voicing"
    bool listed = false;           // the Matrices folder has been listed once
    int blankerHeight = kBlankerEmpty;
    bool blankerVisible = true;
};

// The three rendering channels and which channel's panel covers the right-hand column.
struct ChannelPanelsState {
    RenderingChannels rendering;
    bool jumpButtonsEnabled = false;
    // 2 (Channel2), 3 (Channel3), or 0 when the primary channel's controls show.
    int panelShown = 0;
};

// Where the spectrum data page stands in the window.
struct DataPagePanelState {
    bool enabled = true; // the summary chart view
    bool visible = true;
    bool mapsVisible = false;
    int mapsWidth = 800;
    DataPageState page;     // derived from the loaded voicing when the page opens
    bool showFlats = false; // the next Chroma tick names the octave map's black keys with flats
    // The note, Hz and per cent under the pointer, e.g. "A3 −12 ¢ · 221.7 Hz · 100.0%"; empty off
    // the strips.
    std::string pointerNote;
    // The octave chart's texts and the summary chart view in colours lifted to read on black, on
    // screen only; kept in quenmoor.ini.
    bool highContrast = false;
};

struct TimerState {
    bool chromaRunning = false; // the 1024 ms Chroma timer
};

// What the main window shows and keeps, as plain data in one part per panel; each panel of the
// window copies its own part onto its widgets.
struct ViewerState {
    explicit ViewerState(ProgramState& program) : program(program) {}

    ProgramState& program;

    CatalogueState catalogue;
    DeviceLists devices;
    LoadedVoicing loaded;
    GalleryState gallery;
    ChannelPanelsState channels;
    DataPagePanelState dataPage;
    TimerState timers;

    std::filesystem::path deviceConfig() const { return program.root.source() / "device.cfg"; }
    std::filesystem::path visualsFile() const { return program.root.source() / "visuals.txt"; }
};

// What start-up and the bottom bar need from the window and its sound players.
struct ViewerHooks {
    YieldFn yield;                     // repaint and let pending window events run
    std::function<void()> showSplash;  // modal until clicked
    std::function<void()> initPlayers; // init on the three players, in order
    // The descriptions of devices 1 to n of the player of channel 2 or 3.
    std::function<std::vector<std::string>(int channel)> deviceDescriptions;
    SetDeviceFn setDevice;
    std::function<void()> openProcessingWindow; // modal until closed
    std::function<void()> ejectPlayers;         // eject on the three players
    std::function<void()> endProgram;           // ends the program at once
    MessageFn message;

    // Loading a voicing: the image views, and the resets the rendering channels and the data page
    // make on every load.
    PictureViews* views = nullptr;
    std::function<void()> resetChannels;      // captions, densities enabled, primary labels shown
    std::function<void()> resetDensities;     // the six density bars to 0, in order
    std::function<void()> resetReinforcement; // Noise1..Noise3 enabled and cleared, in order
    std::function<void()> hideDataPageViews;  // octave map, phase views, chart, fundamental

    // The catalogue's menu: the desktop's trash and a yes-or-no question (No by default).
    TrashFn trash;
    ConfirmFn confirm;
};

// Up to 100 entries of visuals.txt, its non-empty lines in order; a missing file gives none, an
// unreadable one none and a report through message.
std::vector<std::string> readVisualKeys(const std::filesystem::path& file, const MessageFn& message = {});

// The sub-folders of the Matrices folder except "!source" (exact case), sorted without regard to
// case; a missing folder gives an empty catalogue, one that cannot be listed gives what could be
// read and a report through message.
std::vector<std::string> listCatalogue(const std::filesystem::path& matrices, const MessageFn& message = {});

// Start-up of the main window, steps in order: curtain, splash, device restore, tables, catalogue,
// shortcuts, flags and the Chroma timer.
void StartUp(ViewerState& state, const ViewerHooks& hooks);

// Clears the catalogue and lists the Matrices folder again; nothing is chosen afterwards. A listing
// that fails is reported through message.
void RefreshCatalogue(ViewerState& state, const MessageFn& message = {});

// Sets the catalogue choice as the user would; the choice handler runs only when the choice changes.
// While a voicing loads under the curtain a new choice is refused.
void ChooseListing(ViewerState& state, int index, const ViewerHooks& hooks);

// The catalogue's choice handler: loads the chosen voicing.
void ListingsChosen(ViewerState& state, const ViewerHooks& hooks);

// The Matrices folder changed (a voicing made, renamed or removed by the tool or another program):
// the catalogue is listed again and keeps the chosen voicing chosen, without loading it again. When
// the voicing shown has gone, its channels are silenced and the curtain comes down as at start-up.
// Does nothing while a voicing loads or is being processed; both list the catalogue afterwards.
void CatalogueFolderChanged(ViewerState& state, const ViewerHooks& hooks);

// The catalogue's "Rename voicing…" for the chosen voicing: renames it (RenameVoicing) and loads it
// again under its new name. A refusal or failure is told through message; the voicing stays whole.
void RenameChosenVoicing(ViewerState& state, const ViewerHooks& hooks, const std::string& newName);

// The catalogue's "Delete voicing…" for the chosen voicing, once the user confirmed the question
// that names it: to the trash, else for good after a second question. The voicing's channels are
// silenced first and the curtain comes down once it has gone.
void DeleteChosenVoicing(ViewerState& state, const ViewerHooks& hooks);

// The question before a voicing is deleted.
std::string deleteQuestion(const std::string& voicing);

// The voicing chosen in the catalogue; empty when none is.
std::string chosenVoicing(const CatalogueState& catalogue);

// Whether the empty window shows its hint: the catalogue listed and empty, the curtain down, nothing
// under way.
bool showsEmptyHint(const CatalogueState& catalogue);
inline constexpr const char* kEmptyHint =
    "No voicings yet: press Process New Voicing to make one from the demo recording";

// "Process New Voicing": the processing window modally, then the catalogue again and the new
// voicing chosen. Refused while a voicing loads or while it is already under way, since both let
// window events run and the catalogue must not change under them.
void ProcessNewVoicing(ViewerState& state, const ViewerHooks& hooks);

// The navigation button of a channel's panel: Jump2 (channel 1) shows Channel2 and hides Channel3,
// Jump3 (channel 2) hides Channel2 and shows Channel3, Return1 (channel 3) hides both.
void ChannelNavigationClicked(ViewerState& state, int channel);

// "Exit": releases the three players and ends the program at once.
void ExitProgram(const ViewerHooks& hooks);

} // namespace quenmoor
