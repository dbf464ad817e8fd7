#pragma once

// Which build of the transform passes runs. Auto picks the fastest the processor supports: the AVX2
// vectors with GCC on x86 processors that have them, the portable packs of two 16-byte vectors
// everywhere else (Baseline names that choice on x86 processors without AVX2). Portable is those
// packs in their best form for the processor (with GCC on x86 processors with AVX, in the
// three-operand encoding); Baseline is them as every x86-64 processor runs them. Tests and benchmarks
// force each one in turn; all give bit-identical results.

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
