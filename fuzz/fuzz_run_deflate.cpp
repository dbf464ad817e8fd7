// libFuzzer target over the run deflate, checked against an independent inflater: the first four
// bytes of an input choose the two repeat distances, the rest is compressed into a buffer of exactly
// the promised bound, inflated again with libdeflate and compared byte for byte. Any difference, a
// stream libdeflate refuses or a stream longer than the bound aborts.

#include "quenmoor/platform/run_deflate.h"

#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

using namespace quenmoor;

namespace {

// Distances 0 (none) to 32768, the farthest deflate reaches; small ones come up most often, as in
// pictures (the previous pixel, the row above).
std::size_t distanceFrom(std::uint8_t high, std::uint8_t low) {
    const unsigned value = static_cast<unsigned>(high) << 8 | low;
    return high & 0x80 ? value % 32769 : value % 64;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t near = distanceFrom(bytes[0], bytes[1]), far = distanceFrom(bytes[2], bytes[3]);
    const std::span<const std::uint8_t> data(bytes + 4, size - 4);

    const std::size_t bound = zlibCompressRunsBound(data.size());
    std::vector<std::uint8_t> stream(bound);
    const std::size_t length = zlibCompressRuns(data, near, far, stream.data());
    if (length > bound) std::abort();

    static libdeflate_decompressor* const inflater = libdeflate_alloc_decompressor();
    // One byte more than the data, so that a stream inflating to too much is told apart.
    std::vector<std::uint8_t> back(data.size() + 1);
    std::size_t got = 0;
    if (libdeflate_zlib_decompress(inflater, stream.data(), length, back.data(), back.size(), &got) !=
        LIBDEFLATE_SUCCESS)
        std::abort();
    if (got != data.size() || (got > 0 && std::memcmp(back.data(), data.data(), got) != 0)) std::abort();
    return 0;
}
