/*
 * Moves the main window between the gallery and the spectrum data page and runs the page's pitch
 * actions. ShowData draws the curtain, yields so the window repaints, then opens the page from the
 * loaded spectrum; the click handlers swap which of the page, its maps, the curtain and the large
 * view show. The double-click and sung-pitch paths set the strip's root bin, pass harmonics.txt to
 * SpectraMapDoubleClicked and turn its FileError into a message.
 */
#include "quenmoor/viewer/data_page_opening.h"

#include "quenmoor/platform/files.h"

namespace quenmoor {

std::filesystem::path harmonicsFile(const RootFolder& root) {
    return root.source() / "harmonics.txt";
}

void ShowData(ViewerState& state, const ViewerHooks& hooks) {
    state.gallery.matrixVisible = false;
    state.catalogue.blankerHeight = kBlankerEmpty;
    state.catalogue.blankerVisible = true;
    // Yield runs after the curtain and the hidden large view are set, so the window repaints them
    // before the page is built.
    if (hooks.yield) hooks.yield();
    state.dataPage.mapsWidth = 800;
    state.dataPage.mapsVisible = true;
    // From the summary chart picture too, the page comes up in its place.
    state.dataPage.visible = false;
    OpenDataPage(state.dataPage.page, state.loaded.loadedSpectrum);
}

void SpectraDataClick(ViewerState& state) {
    state.dataPage.visible = true;
    state.dataPage.mapsVisible = false;
}

void DataPageClick(ViewerState& state) {
    state.dataPage.visible = false;
    state.catalogue.blankerVisible = false;
    state.gallery.matrixVisible = true;
}

void SpectraExitClick(ViewerState& state) {
    state.dataPage.mapsVisible = false;
    DataPageClick(state);
}

void DataMapsClick(ViewerState& state) {
    DeriveSpectra(state.dataPage.page, state.loaded.loadedSpectrum);
}

bool SpectraMapDoubleClick(ViewerState& state, const ViewerHooks& hooks, std::optional<double> pointerX) {
    StripState& strip = state.dataPage.page.strip;
    // Without a pointer position the strip keeps its current root bin; with one, the bin is
    // snapped from the pointer's x.
    if (pointerX)
        strip.rootBin =
            static_cast<std::int16_t>(snappedRootBin(strip, state.dataPage.page.spectra, *pointerX));
    try {
        return SpectraMapDoubleClicked(state.dataPage.page, harmonicsFile(state.program.root));
    } catch (const FileError& error) {
        showMessage(hooks.message, error.what());
        return false;
    }
}

std::optional<int> SungPitchSeries(ViewerState& state, const ViewerHooks& hooks) {
    if (!state.loaded.sungPitch) {
        showMessage(hooks.message, "\"" + state.loaded.voicingName +
                                       "\" has no clear pitch: its spectrum holds no harmonic series.");
        return std::nullopt;
    }
    DataPageState& page = state.dataPage.page;
    page.strip.rootBin = static_cast<std::int16_t>(sungPitchBin(*state.loaded.sungPitch));
    try {
        // A false result gives no series and no message; only a FileError is told to the user.
        if (!SpectraMapDoubleClicked(page, harmonicsFile(state.program.root))) return std::nullopt;
    } catch (const FileError& error) {
        showMessage(hooks.message, error.what());
        return std::nullopt;
    }
    return page.strip.rootBin;
}

std::string sungPitchReadoutOf(const ViewerState& state) {
    // Empty before any voicing has loaded, whatever the reference pitch.
    if (state.loaded.voicingName.empty()) return {};
    return sungPitchReadout(atReferencePitch(state.loaded.sungPitch, state.dataPage.page.referencePitch));
}

} // namespace quenmoor
