#pragma once

// The transforms exactly as first written: one interleaved work array per call, the bit-reversal
// permutation and the radix-2 butterflies in their literal loop order. The fast transforms in
// fft.cpp must give bit-identical results; tests and benchmarks compare against these.

#include "quenmoor/analysis/fft.h"

#include <cmath>
#include <cstddef>

namespace quenmoor {

namespace fft_detail {

// The angle constant is written with fifteen digits, not 2π at full precision: results depend on it.
inline constexpr double kTwoPi15 = 6.28318530717959;

// Counts arrive as reals and are rounded halves to even; anything outside the int range is invalid.
inline int countOf(double n) {
    if (!(n > -2147483648.0 && n < 2147483648.0)) return -1;
    const double r = std::nearbyint(n);
    return r >= 2147483647.0 ? -1 : static_cast<int>(r);
}

// The butterflies address 2n reals from the bit-reversed positions, so anything but an exact power
// of two would run past the array (1025 passes the old logarithm test and would do just that).
inline bool isPowerOfTwo(int n) {
    return n >= 1 && n <= (1 << 29) && (n & (n - 1)) == 0;
}

// Both sizes of a two-dimensional transform must be powers of two that fit the grid.
inline bool fitsGrid(const ComplexGrid& a, int c1, int c2) {
    return isPowerOfTwo(c1) && isPowerOfTwo(c2) && c1 <= a.bound1() && c2 <= a.bound2() &&
           static_cast<long long>(c1) * c2 <= (1 << 29);
}

} // namespace fft_detail

namespace literal {

bool ForwardFFT(std::span<Complex> a, double n, const MessageFn& message = {});
bool ForwardFFT2D(ComplexGrid& a, double n1, double n2, const MessageFn& message = {});
bool InverseFFT(std::span<Complex> a, double n);

} // namespace literal

} // namespace quenmoor
