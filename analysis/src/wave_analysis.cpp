#include "quenmoor/analysis/wave_analysis.h"

namespace quenmoor {

// Placeholder until the stage is built.
void WaveMap(ProcessingState&, const ProcessingHooks&) {}

} // namespace quenmoor
