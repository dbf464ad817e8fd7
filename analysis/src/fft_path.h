#pragma once

// Which build of the transform passes runs. Auto picks the fastest the processor supports: the AVX2
// vectors or the baseline vectors with GCC on x86, the portable four-lane code everywhere else.
// Tests and benchmarks force each one in turn; all give bit-identical results.

namespace quenmoor {

enum class FftPath { Auto, Portable, Baseline, Avx2 };

// Whether this build and processor can run the path (Baseline and Avx2 exist only with GCC on x86).
bool fftPathAvailable(FftPath path);
// Forces the path for every later transform of the program (Auto restores the choice by processor);
// refuses, returning false, a path that is not available.
bool setFftPath(FftPath path);
// The path the transforms run on now, never Auto.
FftPath fftPath();

} // namespace quenmoor
