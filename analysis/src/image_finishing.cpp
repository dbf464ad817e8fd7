#include "quenmoor/analysis/image_finishing.h"

namespace quenmoor {

// Placeholder until the stage is built.
void FinishImages(ProcessingState&, const ProcessingHooks&) {}

} // namespace quenmoor
