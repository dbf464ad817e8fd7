#include "quenmoor/analysis/matrix_images.h"

namespace quenmoor {

// Placeholder until the stage is built.
void SaveMaps(ProcessingState&, const ProcessingHooks&) {}

} // namespace quenmoor
