#pragma once

#include <cstdint>

namespace quenmoor {

// The program's one pseudo-random generator: a 24-bit linear congruential generator started from
// the same seed at every program start, so that runs are reproducible.
class Random {
  public:
    // Uniform in 0 <= r < 1.
    float next() {
        state_ = (state_ * 1140671485u + 12820163u) & 0xFFFFFFu;
        return static_cast<float>(state_) / 16777216.0f;
    }
    std::uint32_t state() const { return state_; }

  private:
    std::uint32_t state_ = 327680u;
};

} // namespace quenmoor
