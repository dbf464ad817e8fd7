#pragma once

#include "quenmoor/analysis/processing_state.h"

namespace quenmoor {

// Saves the matrix images (a)..(f), gathers their statistics into the chart tables, draws and
// saves the summary chart (g), then clears ChartValues and shows the chart surface.
void SaveMaps(ProcessingState& state, const ProcessingHooks& hooks);

} // namespace quenmoor
