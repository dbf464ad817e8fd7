#pragma once

#include "quenmoor/analysis/processing_state.h"

namespace quenmoor {

// Saves the matrix images (a)..(f), gathers their statistics into the chart tables, draws and
// saves the summary chart (g), then clears ChartValues and shows the summary chart's surface, Picture7.
void SaveMaps(ProcessingState& state, const ProcessingHooks& hooks);
// SaveMaps in two parts around the chart's shimmer, for a run whose draws must wait their turn:
// everything up to the shimmer, then the shimmer with its draws from random and the rest.
void SaveMapsBeforeShimmer(ProcessingState& state, const ProcessingHooks& hooks);
void SaveMapsFromShimmer(ProcessingState& state, const ProcessingHooks& hooks, Random& random);

} // namespace quenmoor
