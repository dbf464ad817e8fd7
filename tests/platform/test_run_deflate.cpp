/*
 * Checks zlibCompressRuns, which writes a zlib stream for its input into a buffer sized by
 * zlibCompressRunsBound and returns the stream's length. Its two distance arguments, near and far,
 * vary from case to case. Every stream is inflated with libdeflate and must give back the input
 * exactly. A megabyte of zeros must shrink to under a hundredth, and a far distance beyond what
 * deflate can code must throw.
 */
#include "quenmoor/platform/run_deflate.h"

#include <libdeflate.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace quenmoor;

namespace {

// near and far go straight to the compressor's two distance arguments.
struct Case {
    std::string name;
    std::vector<std::uint8_t> data;
    std::size_t near, far;
};

// Seeded, so each case holds the same bytes on every run.
std::vector<std::uint8_t> randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(generator());
    return bytes;
}

// Rows of noise, each row a copy of the one above in places and flat colour in others.
std::vector<std::uint8_t> pictureLike(std::size_t rowBytes, int rows) {
    // The first row is noise; each later byte copies the byte one row above half of the time, is
    // flat 200 or 17 (by position modulo 3) a quarter of the time, and fresh noise otherwise.
    std::vector<std::uint8_t> bytes = randomBytes(rowBytes, 1);
    std::mt19937 generator(2);
    for (int y = 1; y < rows; ++y)
        for (std::size_t x = 0; x < rowBytes; ++x) {
            const std::size_t at = bytes.size();
            const unsigned kind = generator() % 8;
            bytes.push_back(kind < 4   ? bytes[at - rowBytes]
                            : kind < 6 ? static_cast<std::uint8_t>(at % 3 == 0 ? 200 : 17)
                                       : static_cast<std::uint8_t>(generator()));
        }
    return bytes;
}

// Symbol k appears as often as the k-th Fibonacci number: a Huffman code of these needs codes far
// longer than the 15 bits deflate allows, so the lengths must be limited.
std::vector<std::uint8_t> fibonacciFrequencies() {
    std::vector<std::uint8_t> bytes;
    std::uint32_t a = 1, b = 1;
    // Counts run 1, 1, 2, 3, 5 and so on for 27 symbols, 514228 bytes in all, then a fixed-seed
    // shuffle spreads them out.
    for (int symbol = 0; symbol < 27; ++symbol) {
        bytes.insert(bytes.end(), a, static_cast<std::uint8_t>(symbol));
        const std::uint32_t next = a + b;
        a = b;
        b = next;
    }
    std::shuffle(bytes.begin(), bytes.end(), std::mt19937(3));
    return bytes;
}

std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& stream, std::size_t size) {
    std::vector<std::uint8_t> out(size);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::size_t got = 0;
    const auto result =
        libdeflate_zlib_decompress(d, stream.data(), stream.size(), out.data(), out.size(), &got);
    libdeflate_free_decompressor(d);
    // Returning three fixed bytes makes a failed inflate show up as a mismatch against the input.
    if (result != LIBDEFLATE_SUCCESS) return {'b', 'a', 'd'};
    out.resize(got);
    return out;
}

TEST(RunDeflate, InflatesBackToTheSameBytes) {
    std::vector<std::uint8_t> farApart = randomBytes(32768, 4);
    // Appending the first 5000 bytes after 32768 bytes of noise gives a repeat only at distance
    // 32768, the farthest deflate allows.
    farApart.insert(farApart.end(), farApart.begin(), farApart.begin() + 5000);
    const std::vector<Case> cases = {
        {"nothing", {}, 3, 0},
        {"one byte", {42}, 3, 100},
        {"two bytes", {7, 7}, 1, 0},
        {"a megabyte of zeros", std::vector<std::uint8_t>(1 << 20, 0), 1, 0},
        {"noise", randomBytes(100000, 5), 3, 769},
        {"picture-like rows", pictureLike(769, 200), 3, 769},
        {"picture-like rows, no repeats looked for", pictureLike(769, 50), 0, 0},
        {"lengths past 15 bits", fibonacciFrequencies(), 0, 0},
        {"the farthest repeat", farApart, 0, 32768},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> stream(zlibCompressRunsBound(c.data.size()));
        // The buffer is sized by the bound first, then cut to the length actually written.
        stream.resize(zlibCompressRuns(c.data, c.near, c.far, stream.data()));
        EXPECT_EQ(inflated(stream, c.data.size()), c.data) << c.name;
    }
}

TEST(RunDeflate, ShrinksRepeatsAndRefusesDistancesDeflateCannotCode) {
    const std::vector<std::uint8_t> zeros(1 << 20, 0);
    std::vector<std::uint8_t> stream(zlibCompressRunsBound(zeros.size()));
    // One hundredth of 1048576 is 10485 bytes.
    EXPECT_LT(zlibCompressRuns(zeros, 1, 0, stream.data()), zeros.size() / 100);
    // Deflate distances go no further than 32768, so 32769 must be refused.
    EXPECT_THROW(zlibCompressRuns(zeros, 1, 32769, stream.data()), std::invalid_argument);
}

} // namespace
