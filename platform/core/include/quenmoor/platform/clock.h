#pragma once

namespace quenmoor {

// Seconds since local midnight, with the fraction of the current second.
double secondsSinceMidnight();

} // namespace quenmoor
