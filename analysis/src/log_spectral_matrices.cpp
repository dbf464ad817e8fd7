#include "quenmoor/analysis/log_spectral_matrices.h"

namespace quenmoor {

// Placeholder until the stage is built.
void LogFFT(ProcessingState&) {}

} // namespace quenmoor
