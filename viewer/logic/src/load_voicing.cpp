#include "quenmoor/viewer/load_voicing.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/rendering/rendering_computation.h"

#include <exception>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

constexpr const char* kMatrixLetters = "abcdef";

void call(const std::function<void()>& hook) {
    if (hook) hook();
}

std::uint64_t fileSize(const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    return error ? 0 : size;
}

void addNotice(std::string& notices, const std::string& notice) {
    if (notice.empty()) return;
    if (!notices.empty()) notices += "\n";
    notices += notice;
}

// Rebuilds the reinforcement renderings from the noise file; false (with a notice) when it cannot be
// read, in which case the renderings of an earlier voicing stay in place.
bool rebuildReinforcement(const fs::path& noise, const RootFolder& root, std::string& notices) {
    try {
        BuildReinforcement(noise, root);
    } catch (const std::exception& error) {
        addNotice(notices, std::string(error.what()) + "; no reinforcement for this voicing.");
        return false;
    }
    if (fileSize(noise) < 44 + kReinforcementDataBytes)
        addNotice(notices, quotedPath(noise) + " is shorter than its noise data; the rest plays as silence.");
    return true;
}

// What loading reads and writes apart from the pictures: the spectrum with its sung pitch and
// figures of merit, and the reinforcement renderings rebuilt from the noise file.
struct VoicingData {
    std::vector<Complex> spectrum;
    std::optional<SungPitch> sungPitch;
    FiguresOfMerit figures;
    bool reinforcementAvailable = false;
    std::string notices;
};

VoicingData readVoicingData(const RootFolder& root, const std::string& name) {
    VoicingData data;
    const fs::path spectrumFile = VoicingFiles::of(root, name).spectrum();
    SpectrumReading reading = readVoicingSpectrum(spectrumFile);
    addNotice(data.notices, spectrumNotice(spectrumFile, reading));
    data.spectrum = std::move(reading.spectrum);
    // Records a short file lacks are no part of the voice.
    data.sungPitch =
        estimateSungPitch(std::span(data.spectrum).subspan(1, static_cast<std::size_t>(reading.recordsRead)));
    data.figures = figuresOfMerit(data.spectrum);

    const fs::path noise = VoicingFiles::of(root, name).noise();
    const int rate = readDeclaredSampleRate(noise);
    // An 8000 Hz noise file, or one that cannot be read, leaves the reinforcement boxes as they are.
    data.reinforcementAvailable =
        rate != kNoReinforcementRate && rebuildReinforcement(noise, root, data.notices);
    return data;
}

} // namespace

void LoadVoicing(ViewerState& state, const ViewerHooks& hooks) {
    if (state.catalogue.listingsChosen < 0) return;
    GalleryState& gallery = state.gallery;
    LoadedVoicing& loaded = state.loaded;
    const RootFolder& root = state.program.root;
    // Taken before window events first run: nothing done in them can change what is loaded.
    const std::string name =
        state.catalogue.listings[static_cast<std::size_t>(state.catalogue.listingsChosen)];
    state.catalogue.loading = true;

    gallery.matrixVisible = false;
    state.catalogue.blankerHeight = kBlankerEmpty;
    state.catalogue.blankerVisible = true;
    if (hooks.yield) hooks.yield();

    call(hooks.resetChannels);

    // Once the channels are silent their renderings may be rebuilt: the files are read and written
    // on a thread of their own while this one loads the pictures, the two halves of the work on the
    // two cores of a small machine. Nothing else touches those files meanwhile, and no window event
    // runs before the results are taken, in the order below.
    std::future<VoicingData> data = std::async(std::launch::async, readVoicingData, root, name);

    state.gallery.matrixEnabled = true;
    state.dataPage.enabled = true;
    state.dataPage.visible = false;
    state.dataPage.mapsVisible = false;
    gallery.matrixVisible = true;
    gallery.columnShown = true;

    PictureViews* views = hooks.views;
    if (views) {
        // The six matrices and the summary chart, read on both cores before the views show them.
        std::vector<fs::path> pictures;
        for (int j = 0; j < 6; ++j)
            pictures.push_back(VoicingFiles::of(root, name).picture(kMatrixLetters[j]));
        pictures.push_back(VoicingFiles::of(root, name).picture('g'));
        views->readAhead(pictures);
        views->show(kMatrixView, {});
    }
    state.gallery.shown.clear();

    state.loaded.voicingName = name;
    gallery.portaclesEnabled = true;

    if (views) {
        for (int j = 0; j < 6; ++j) {
            const fs::path picture = VoicingFiles::of(root, name).picture(kMatrixLetters[j]);
            views->show(j, picture);
            views->show(j + 6, picture);
            applyTransposedTreatment(*views, j + 6);
        }
    }

    gallery.depthEnabled = false;
    gallery.orientation = "Orientation:";
    loaded.portacleLetter = 'q';
    if (views) views->refresh(kMatrixView);

    if (views) {
        for (int j = 0; j < kThumbnailCount; ++j) {
            views->finishThumbnail(j, 1, 32, 16);
            views->refresh(j);
        }
        views->show(kDataPageView, VoicingFiles::of(root, name).picture('g'));
    }

    VoicingData read = data.get();
    loaded.loadedSpectrum = std::move(read.spectrum);
    loaded.sungPitch = read.sungPitch;
    loaded.ratioText = ratioCaption(read.figures);
    loaded.normText = normCaption(read.figures);

    call(hooks.resetDensities);

    if (read.reinforcementAvailable) call(hooks.resetReinforcement);
    loaded.reinforcementAvailable = read.reinforcementAvailable;

    call(hooks.hideDataPageViews);

    state.catalogue.blankerHeight = kBlankerAway;
    state.catalogue.blankerVisible = false;
    state.catalogue.loading = false;
    if (hooks.yield) hooks.yield();
    if (!read.notices.empty()) showMessage(hooks.message, read.notices);
}

} // namespace quenmoor
