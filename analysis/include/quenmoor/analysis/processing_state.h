#pragma once

#include "quenmoor/analysis/complex.h"
#include "quenmoor/analysis/messages.h"
#include "quenmoor/analysis/program_state.h"
#include "quenmoor/analysis/voicing_files.h"
#include "quenmoor/platform/bitmap.h"
#include "quenmoor/platform/picture_conversion.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenmoor {

enum class WaveKind { Empty, Voice, Phone };

// "voice", "phone" or the empty text.
const char* waveKindText(WaveKind kind);

// A table indexed (column 0..40, line 0..5, band 0..3), the first index varying fastest: the shape
// of the summary chart's values, texts and layout.
template <class T> class ChartTable {
  public:
    static constexpr int kColumns = 41, kLines = 6, kBands = 4;

    T& operator()(int column, int line, int band) { return cells_[index(column, line, band)]; }
    const T& operator()(int column, int line, int band) const { return cells_[index(column, line, band)]; }
    void fill(const T& value) { cells_.fill(value); }

  private:
    static std::size_t index(int c, int l, int b) {
        return static_cast<std::size_t>(c + kColumns * (l + kLines * b));
    }
    std::array<T, kColumns * kLines * kBands> cells_{};
};

// Converts each bitmap into its PNG (possibly several at once) and returns, for each conversion in
// order, the empty text on success or the reason it failed. A PNG file exists only once complete.
using PngConverter = std::function<std::vector<std::string>(const std::vector<PngConversion>&)>;

// How long a run waits for another run on the same root folder to finish before it refuses.
inline constexpr std::chrono::milliseconds kRunLockWait{5000};

// What a processing run needs from the window or tool that drives it.
struct ProcessingHooks {
    YieldFn yield;     // let pending window events run
    MessageFn message; // message box
    PngConverter convertToPng;
    // A stage shows (true) or hides (false) the drawing surface Picture1..Picture7 it works on.
    std::function<void(int surface, bool shown)> showSurface;
    std::chrono::milliseconds runLockWait = kRunLockWait;

    void letEventsRun() const {
        if (yield) yield();
    }
    void show(int surface, bool shown) const {
        if (showSurface) showSurface(surface, shown);
    }
};

// The state the stages of one processing run share; it belongs to the processing window (or the
// batch tool) and lives from its opening to its closing. What the window shows of it (selection,
// surfaces shown, listing refresh) stays with the window.
struct ProcessingState {
    explicit ProcessingState(ProgramState& program);

    ProgramState& program;

    WaveKind waveKind = WaveKind::Empty;
    std::string recordingFile; // file name (no folder) in the Waves folder of the recording to process

    // While a run builds its voicing: the hidden folder beside the voicing folder that the stages
    // write into, empty otherwise. The voicing takes its place only once every file is complete.
    std::filesystem::path stagingFolder;
    // Set once the run has put its new voicing in place of the old one.
    bool voicingCommitted = false;
    // Whether the stages may hand independent work to a second thread. A lone run gains wall time
    // by it; a batch that keeps every core busy with recordings of its own turns it off, since the
    // split costs CPU time. The results are the same either way.
    bool mayUseSecondThread = true;

    // The drawing surfaces Picture1..Picture7 at indices 1..7 (index 0 unused): six 256 × 256
    // working images and the 789 × 530 summary chart. Picture8 is the glyph sheet.
    std::array<Bitmap, 8> picture;
    Bitmap glyphSheet;
    Bitmap chartTemplate;

    // The portacle spectra, index bounds 0..256 in both directions, element (x+1, y+1) under pixel (x, y).
    ComplexGrid magnitudeSpectrum{256, 256};
    ComplexGrid chromaRedSpectrum{256, 256};
    ComplexGrid chromaGreenSpectrum{256, 256};
    ComplexGrid chromaBlueSpectrum{256, 256};

    // MatrixColours(x, y, k): colour drawn at pixel (x, y) of matrix image k (1..6); bounds
    // 0..256, 0..256, 0..6, first index fastest.
    std::vector<Colour> matrixColours;
    static constexpr std::size_t kMatrixColoursSide = 257; // x and y run 0..256
    static constexpr std::size_t kMatrixColoursImages = 7; // k runs 0..6
    Colour& matrixColour(int x, int y, int k) {
        return matrixColours[x + kMatrixColoursSide * (y + kMatrixColoursSide * static_cast<std::size_t>(k))];
    }

    // The scan lines of the pictures this run saved, by letter, kept for the last stage so that it
    // need not read the bitmaps back.
    std::map<char, std::shared_ptr<const PngRows>> savedPictures;

    ChartTable<double> chartValues;
    ChartTable<std::string> chartTexts;
    ChartTable<std::int32_t> chartLayout;
    // GlyphTable(entry 0..12, field 0..2): label character, top and left in the glyph sheet.
    std::array<std::array<std::string, 3>, 13> glyphTable;

    // Where the voicing of program.processedVoicing is listed and loaded from.
    std::filesystem::path publishedVoicingFolder() const {
        return VoicingFiles::of(program.root, program.processedVoicing).folder;
    }
    // Where the stages read and write the voicing's files: the staging folder during a run.
    std::filesystem::path voicingFolder() const {
        return stagingFolder.empty() ? publishedVoicingFolder() : stagingFolder;
    }
    // The voicing's files where the stages read and write them.
    VoicingFiles files() const { return {voicingFolder(), program.processedVoicing}; }
};

// A processing run that cannot go on: the message says what failed, naming the file.
class ProcessingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A transform refuses an array whose size is no power of two and leaves it as it was; a stage
// must not go on with untransformed data as if it were a spectrum.
inline void checkTransform(bool ran, const std::string& what) {
    if (!ran) throw ProcessingError("The transform of " + what + " did not run");
}

// How a stage starts the work it may hand to a second thread: on one when the state allows it,
// otherwise on this thread when its result is asked for.
inline std::launch helperLaunch(const ProcessingState& state) {
    return state.mayUseSecondThread ? std::launch::async : std::launch::deferred;
}

} // namespace quenmoor
