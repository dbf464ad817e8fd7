#pragma once

#include "quenmoor/viewer/viewer_state.h"

#include <filesystem>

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
// returns true; returns false and writes nothing while no root has been chosen. A file that cannot
// be written is named through hooks.message, and false is returned.
bool SpectraMapDoubleClick(ViewerState& state, const ViewerHooks& hooks);

} // namespace quenmoor
