/*
 * Handles the matrix gallery: picking a thumbnail into the large matrix view, presentation and
 * resize geometry, the depth and dynamics controls, switching between the two portacles, shortcut
 * keys, and the periodic chroma tick. All state lives in state.gallery. Picture work goes through
 * hooks.views, which may be null, and then only state and captions change. PickMatrix and
 * PickMatrixSmall share showPick, and DepthChanged and DynamicsClicked call PickMatrix again on
 * gallery.currentMatrix so the view is redrawn with the new setting. Thumbnails above 5 show the
 * same files as 0..5 with the transposed treatment.
 */
#include "quenmoor/viewer/gallery.h"

#include "quenmoor/analysis/number_format.h"

#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

// Thumbnails j and j + 6 share a letter through j % 6, so both 1 and 7 read picture 'b'.
constexpr const char* kMatrixLetters = "abcdef";

fs::path matrixPicture(const ViewerState& state, int j) {
    return VoicingFiles::of(state.program.root, state.loaded.voicingName).picture(kMatrixLetters[j % 6]);
}

// Steps shared by both picks: the title, the picture (transposed for 6..11) with the depth's
// contrast, and the orientation and depth captions.
void showPick(ViewerState& state, const ViewerHooks& hooks, int j) {
    GalleryState& gallery = state.gallery;
    gallery.currentMatrix = j;
    // The title is indexed by j itself, unlike the picture, so matrixTitles is read at every valid
    // thumbnail index.
    gallery.selectee = gallery.matrixTitles[static_cast<std::size_t>(j)];
    gallery.shown = gallery.selectee;
    if (PictureViews* views = hooks.views) {
        views->show(kMatrixView, matrixPicture(state, j));
        // The transposed treatment comes after show and before contrast and refresh, so it works
        // on the newly shown picture.
        if (j > 5) applyTransposedTreatment(*views, kMatrixView);
        views->contrast(kMatrixView, gallery.depth);
        views->refresh(kMatrixView);
    }
    gallery.orientation = j > 5 ? "Orientation: (y/x)" : "Orientation: (x/y)";
    // Depth is held as 0..100 and shown as a fraction: 75 gives "Depth: " followed by 0.75
    // formatted with the pattern "0.00".
    gallery.contrast = "Depth: " + FormatNumber(gallery.depth / 100.0, "0.00");
}

// The name of the voicing's picture of this letter; empty for a letter without one.
std::string pictureName(const GalleryState& gallery, char letter) {
    // Only lower-case letters map here; VisualKey lower-cases a letter before asking, and 'c'
    // gives matrixTitles[2].
    if (letter >= 'a' && letter <= 'f') return gallery.matrixTitles[static_cast<std::size_t>(letter - 'a')];
    if (letter == 'p') return "Magnitude Portacle";
    if (letter == 'q') return "Chromaphase Portacle";
    if (letter == 'g') return "Summary chart";
    return {};
}

// PickMatrix and PickMatrixSmall return without any change for a j that fails this, such as -1.
bool validThumbnail(int j) {
    return j >= 0 && j < kThumbnailCount;
}

} // namespace

// Presentation centres the view on 400, 300: resize on gives size 512 at 144, 44, and resize off
// gives 256 at 272, 172. Without presentation, each size has a fixed place.
ViewGeometry LargeViewGeometry(bool presentation, bool resizeOn) {
    const int size = resizeOn ? 512 : 256;
    if (presentation) return {400 - size / 2, 300 - size / 2, size};
    return resizeOn ? ViewGeometry{22, 22, 512} : ViewGeometry{150, 150, 256};
}

// The full pick also enables the resize, dynamics and depth boxes and sets the channel panel to 0.
// The geometry is always computed without presentation.
void PickMatrix(ViewerState& state, const ViewerHooks& hooks, int j) {
    if (!validThumbnail(j)) return;
    GalleryState& gallery = state.gallery;
    gallery.matrixGeometry = LargeViewGeometry(false, gallery.resizeOn);
    showPick(state, hooks, j);
    gallery.resizeBoxEnabled = true;
    gallery.dynamicsBoxEnabled = true;
    gallery.depthEnabled = true;
    state.channels.panelShown = 0;
}

// The fixed kSecondaryPickGeometry is used here, and only the depth box is enabled; the other
// boxes and the channel panel are left as they are.
void PickMatrixSmall(ViewerState& state, const ViewerHooks& hooks, int j) {
    if (!validThumbnail(j)) return;
    state.gallery.matrixGeometry = kSecondaryPickGeometry;
    showPick(state, hooks, j);
    state.gallery.depthEnabled = true;
}

void TogglePresentation(ViewerState& state) {
    GalleryState& gallery = state.gallery;
    // Ignored until a voicing has enabled the matrix. Each call flips presentation: the blanker is
    // full and visible when it is on, and empty and hidden when it is off.
    if (!gallery.matrixEnabled) return;
    gallery.presentation = !gallery.presentation;
    state.catalogue.blankerHeight = gallery.presentation ? kBlankerFull : kBlankerEmpty;
    state.catalogue.blankerVisible = gallery.presentation;
    gallery.matrixGeometry = LargeViewGeometry(gallery.presentation, gallery.resizeOn);
}

void ResizeClicked(ViewerState& state, bool checked) {
    GalleryState& gallery = state.gallery;
    gallery.resizeChecked = checked;
    gallery.resizeOn = checked;
    gallery.matrixGeometry = LargeViewGeometry(false, gallery.resizeOn);
}

void DepthChanged(ViewerState& state, const ViewerHooks& hooks, int value) {
    // The value is clamped first: -5 becomes 0 and 140 becomes 100. The redraw is then skipped by
    // validThumbnail if no valid matrix is current.
    state.gallery.depth = std::clamp(value, 0, 100);
    PickMatrix(state, hooks, state.gallery.currentMatrix);
}

void DynamicsClicked(ViewerState& state, const ViewerHooks& hooks, bool checked) {
    GalleryState& gallery = state.gallery;
    gallery.dynamicsChecked = checked;
    gallery.dynamicPhaseOn = checked;
    // Only unchecking redraws: the current pick is shown again from its file with its depth.
    // Checking leaves ChromaTick to turn the colours.
    if (!checked) PickMatrix(state, hooks, gallery.currentMatrix);
}

void PortaclesClicked(ViewerState& state, const ViewerHooks& hooks) {
    GalleryState& gallery = state.gallery;
    LoadedVoicing& loaded = state.loaded;
    const RootFolder& root = state.program.root;
    std::error_code error;
    // Only the 'p' picture is checked; without it the portacle button is disabled and the view is
    // left untouched.
    if (!fs::exists(VoicingFiles::of(root, loaded.voicingName).picture('p'), error)) {
        gallery.portaclesEnabled = false;
        return;
    }
    PictureViews* views = hooks.views;
    // Toggles the letter: after 'q' comes 'p', shown with a colour turn of 0, -100, 0, and after
    // anything else comes 'q'. LoadVoicing sets 'q', so the first click shows 'p'.
    if (loaded.portacleLetter == 'q') {
        loaded.portacleLetter = 'p';
        gallery.selectee = pictureName(gallery, 'p');
        gallery.shown = gallery.selectee;
        if (views) {
            views->show(kMatrixView, VoicingFiles::of(root, loaded.voicingName).picture('p'));
            views->colourTurn(kMatrixView, 0, -100, 0);
        }
    } else {
        loaded.portacleLetter = 'q';
        gallery.selectee = pictureName(gallery, 'q');
        gallery.shown = gallery.selectee;
        if (views) views->show(kMatrixView, VoicingFiles::of(root, loaded.voicingName).picture('q'));
    }
    if (views) views->refresh(kMatrixView);
}

void VisualKey(ViewerState& state, const ViewerHooks& hooks, char key) {
    GalleryState& gallery = state.gallery;
    std::string tail;
    fs::path target;
    // Each entry is a key character followed by its target. The loop does not stop at a match, so
    // the last matching entry wins. For example, "1b" targets the voicing's picture 'b', and "1B"
    // targets the same file, shown transposed.
    for (int i = 0; i < gallery.visualKeyCount && i < static_cast<int>(gallery.visualKeys.size()); ++i) {
        const std::string& entry = gallery.visualKeys[static_cast<std::size_t>(i)];
        if (entry.empty() || entry[0] != key) continue;
        tail = entry.substr(1);
        if (tail.size() == 1) {
            const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(tail[0])));
            target = VoicingFiles::of(state.program.root, state.loaded.voicingName).picture(letter);
        } else {
            // A file name only: nothing in it is expanded or run.
            target = fs::path(tail);
        }
    }
    PictureViews* views = hooks.views;
    std::error_code error;
    // Nothing changes unless a key matched and its target is a regular file the views can show.
    if (target.empty() || !views || !fs::is_regular_file(target, error) || !views->canShow(target)) return;

    views->show(kMatrixView, target);
    bool depthEnabled = false;
    if (tail.size() == 1) {
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(tail[0])));
        const std::string name = pictureName(gallery, letter);
        // The title names the matrices and the portacles only; it stays as it was for the others.
        if (!name.empty() && letter != 'g') gallery.selectee = name;
        // A letter without a title, such as 'z', is captioned with the file name instead.
        gallery.shown = name.empty() ? target.filename().string() : name;
        // An upper-case letter differs from its lower-case form, which marks the picture as
        // transposed.
        if (letter != tail[0]) {
            gallery.orientation = "Orientation: (y/x)";
            applyTransposedTreatment(*views, kMatrixView);
        } else {
            gallery.orientation = "Orientation: (x/y)";
        }
        views->contrast(kMatrixView, gallery.depth);
        depthEnabled = true;
    } else {
        // A path target has no title or orientation, and the depth box stays disabled.
        gallery.selectee.clear();
        gallery.orientation.clear();
        gallery.shown = target.filename().string();
    }
    gallery.resizeBoxEnabled = true;
    gallery.dynamicsBoxEnabled = true;
    gallery.depthEnabled = depthEnabled;
    views->refresh(kMatrixView);
}

void ChromaTick(ViewerState& state, const ViewerHooks& hooks, double secondsSinceMidnight) {
    // Each tick turns the colours by 1 while dynamics is on. The elapsed times and octave map
    // names update on every tick regardless.
    if (state.gallery.dynamicPhaseOn && hooks.views) hooks.views->colourTurn(kMatrixView, 1, 0, 0);
    ShowElapsedTimes(state.channels.rendering, secondsSinceMidnight);
    OctaveMapNamesTick(state.dataPage.page.views, state.dataPage.showFlats);
}

} // namespace quenmoor
