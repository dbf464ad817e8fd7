#pragma once

#include "quenmoor/viewer/viewer_state.h"

namespace quenmoor {

// Loads the voicing chosen in the catalogue, under the curtain: points the thumbnails and the
// summary chart view at its pictures, reads its spectrum and shows the figures of merit, resets the
// rendering channels and, unless its noise file is an 8000 Hz one, rebuilds the reinforcement
// renderings from it. A spectrum or noise file that is missing or short does not stop the load: the
// missing values read as 0 and one notice naming the files goes through hooks.message at the end.
void LoadVoicing(ViewerState& state, const ViewerHooks& hooks);

} // namespace quenmoor
