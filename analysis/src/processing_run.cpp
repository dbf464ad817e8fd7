#include "quenmoor/analysis/processing_run.h"

namespace quenmoor {

// Placeholder until the driver is built.
RunOutcome runProcessing(ProcessingState&, const ProcessingHooks&) { return {}; }

} // namespace quenmoor
