#pragma once

#include <cstdint>

namespace quenmoor {

// The program's one pseudo-random generator: a 24-bit linear congruential generator started from
// the same seed at every program start, so that runs are reproducible.
class Random {
  public:
    Random() = default;
    // The generator as it stands after some draws: state() of another one, carried on elsewhere.
    explicit Random(std::uint32_t state) : state_(state & kMask) {}

    // Uniform in 0 <= r < 1.
    float next() {
        state_ = (state_ * kMultiplier + kIncrement) & kMask;
        return static_cast<float>(state_) / 16777216.0f;
    }
    std::uint32_t state() const { return state_; }

    // Moves on as n draws would, in about log2(n) steps: one draw is the affine map
    // s -> a*s + c (mod 2^24), and n draws are that map composed with itself n times, built by
    // squaring.
    void skip(std::uint64_t n) {
        std::uint32_t a = kMultiplier & kMask, c = kIncrement; // the map of 2^k draws
        std::uint32_t jumpA = 1, jumpC = 0;                    // the map of the draws taken so far
        for (; n > 0; n >>= 1) {
            if (n & 1) {
                jumpA = (jumpA * a) & kMask;
                jumpC = (jumpC * a + c) & kMask;
            }
            c = ((a + 1) * c) & kMask;
            a = (a * a) & kMask;
        }
        state_ = (state_ * jumpA + jumpC) & kMask;
    }

  private:
    static constexpr std::uint32_t kMultiplier = 1140671485u;
    static constexpr std::uint32_t kIncrement = 12820163u;
    static constexpr std::uint32_t kMask = 0xFFFFFFu;

    std::uint32_t state_ = 327680u;
};

} // namespace quenmoor
