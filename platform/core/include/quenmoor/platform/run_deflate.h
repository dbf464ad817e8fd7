#pragma once

// A fast zlib compressor for picture scan lines: every byte is either a literal or part of a run
// that repeats the bytes a fixed distance back (the previous pixel, the pixel above), and the whole
// stream is one deflate block with Huffman codes made for it. On pictures of noisy colour it
// compresses nearly as well as a general deflate at a fraction of the time, since it searches no
// match anywhere else.

#include <cstddef>
#include <cstdint>
#include <span>

namespace quenmoor {

// The most bytes zlibCompressRuns writes for an input of n bytes.
std::size_t zlibCompressRunsBound(std::size_t n);

// Writes the zlib stream (header, one final dynamic-Huffman deflate block, Adler-32) of `data` to
// `out`, which must hold zlibCompressRunsBound(data.size()) bytes, and returns its length. Repeats
// are looked for at distances `near` and `far` back; either may be 0 (none) and neither may pass
// 32768, the farthest a deflate stream refers back.
std::size_t zlibCompressRuns(std::span<const std::uint8_t> data, std::size_t near, std::size_t far,
                             std::uint8_t* out);

} // namespace quenmoor
