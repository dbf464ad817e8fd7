#pragma once

#include "quenmoor/analysis/complex.h"
#include "quenmoor/analysis/messages.h"

#include <span>

namespace quenmoor {

inline constexpr const char* kArrayDimensionMessage = "ARRAY DIMENSION SHOULD BE 2^M";

// In-place radix-2 transforms on an interleaved work array used from position 1: complex point k
// (k = 1..n) occupies data[2k−1] (real) and data[2k] (imaginary). sign +1 is the forward direction
// (positive exponent); nothing is scaled. In two dimensions the n1 points of a line are adjacent.
void FourierCore(double* data, int n, int sign);
void FourierCore2D(double* data, int n1, int n2, int sign);

// Forward transform (positive exponent, unscaled) of positions 1..n of a (size ≥ n + 1). When n is
// not a power of two, or a is too short, the message "ARRAY DIMENSION SHOULD BE 2^M" is shown and a is
// left unchanged; returns whether the transform ran. Counts are rounded to integers, halves to even.
// No call changes what a later one computes, and calls may run concurrently on different arrays.
bool ForwardFFT(std::span<Complex> a, double n, const MessageFn& message = {});
// Two-dimensional forward transform of the n1 × n2 points (1..n1, 1..n2), checked as above.
bool ForwardFFT2D(ComplexGrid& a, double n1, double n2, const MessageFn& message = {});
// Transform with the negative exponent, every part then divided by n. Shows nothing: a size that is
// no power of two (or too long for a) leaves a unchanged; returns whether the transform ran.
bool InverseFFT(std::span<Complex> a, double n);
// Exchanges the quadrants so that the zero-frequency point moves to (n1/2 + 1, n2/2 + 1). Sizes
// beyond the grid's bounds leave it unchanged.
void SwapQuadrants(ComplexGrid& a, double n1, double n2);

} // namespace quenmoor
