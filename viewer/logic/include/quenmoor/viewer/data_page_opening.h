#pragma once

#include "quenmoor/viewer/viewer_state.h"

#include <filesystem>
#include <optional>
#include <string>

namespace quenmoor {

// The file the harmonic series table is written to, in the source folder.
std::filesystem::path harmonicsFile(const RootFolder& root);

// "Data Page": hides the large view, raises the curtain under the page, lets pending window events
// run once, shows the page in place of the summary chart picture and opens it on the loaded
// spectrum.
void ShowData(ViewerState& state, const ViewerHooks& hooks);
// "data": the summary chart picture in place of the page; the curtain stays up.
void SpectraDataClick(ViewerState& state);
// A click on the summary chart picture: back to the large view.
void DataPageClick(ViewerState& state);
// "close": back to the large view.
void SpectraExitClick(ViewerState& state);
// A click on the page's grey background derives the arrays again.
void DataMapsClick(ViewerState& state);
// A double click on the magnitude strip: writes harmonics.txt for the root bin under the pointer and
// returns true; returns false and writes nothing while no root has been chosen. Given the click's x
// (pixels on the strip), the root becomes the peak aimed at, the strongest bin within a few columns
// (snappedRootBin), and nothing is written where those columns show none. A file that cannot be
// written is named through hooks.message, and false is returned.
bool SpectraMapDoubleClick(ViewerState& state, const ViewerHooks& hooks,
                           std::optional<double> pointerX = std::nullopt);

// "Harmonic series of the sung pitch": writes harmonics.txt for the bin nearest the loaded voicing's
// sung pitch, makes it the root, and returns that bin. Without a clear pitch it says so through
// hooks.message and writes nothing, as it does when the file cannot be written.
std::optional<int> SungPitchSeries(ViewerState& state, const ViewerHooks& hooks);

// The loaded voicing's sung pitch, its note at the page's reference pitch: "Sung pitch: A3 −2.1 ¢ ·
// 219.7 Hz", or "Sung pitch: no clear pitch"; empty while no voicing is loaded.
std::string sungPitchReadoutOf(const ViewerState& state);

} // namespace quenmoor
