#pragma once

#include "quenmoor/platform/random.h"
#include "quenmoor/platform/root_folder.h"

#include <string>

namespace quenmoor {

// What lives for the whole program run: the root folder, the one random generator (drawn from by
// the wave analysis and the summary chart, in that order, and never reseeded) and the voicing name
// of the most recent processing run.
struct ProgramState {
    RootFolder root;
    Random random;
    std::string processedVoicing;
};

} // namespace quenmoor
