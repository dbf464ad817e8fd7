#include "quenmoor/platform/run_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace quenmoor {

namespace {

// Words are loaded from memory and taken apart in code for either byte order; a machine that is
// neither (mixed-endian) is not supported.
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "the run deflate needs a little- or big-endian machine");

constexpr std::size_t kMinRun = 3, kMaxRun = 258;
constexpr std::size_t kFarthest = 32768;
constexpr int kLitLenSymbols = 286, kDistanceSymbols = 30, kCodeLengthSymbols = 19;
constexpr int kEndOfBlock = 256;

// Deflate's length symbols 257..285 and distance symbols 0..29: the first value of each and how
// many extra bits follow it.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code length code's own lengths are sent.
constexpr std::array<std::uint8_t, kCodeLengthSymbols> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

struct SymbolOf {
    std::uint16_t symbol;
    std::uint16_t extra; // the value of the extra bits
};

// Length symbol of every run length 3..258, worked out once.
const std::array<SymbolOf, kMaxRun + 1>& lengthSymbols() {
    static const auto table = [] {
        std::array<SymbolOf, kMaxRun + 1> t{};
        for (std::size_t length = kMinRun; length <= kMaxRun; ++length) {
            int k = 28;
            while (kLengthBase[k] > length) --k;
            t[length] = {static_cast<std::uint16_t>(257 + k),
                         static_cast<std::uint16_t>(length - kLengthBase[k])};
        }
        return t;
    }();
    return table;
}

SymbolOf distanceSymbol(std::size_t distance) {
    int k = 29;
    while (kDistanceBase[k] > distance) --k;
    return {static_cast<std::uint16_t>(k), static_cast<std::uint16_t>(distance - kDistanceBase[k])};
}

// Code lengths of at most maxBits bits for the symbols of the given frequencies (0 for an unused
// symbol): Huffman's lengths, made to fit the limit by moving the overflow down the tree. At least
// two symbols get a code, so that the code is complete.
void codeLengths(const std::uint32_t* frequency, int count, int maxBits, std::uint8_t* lengths) {
    struct Entry {
        std::uint64_t key; // the frequency, then in turn parent index and depth
        int symbol;
    };
    std::vector<Entry> a;
    for (int s = 0; s < count; ++s)
        if (frequency[s] > 0) a.push_back({frequency[s], s});
    for (int s = 0; a.size() < 2; ++s)
        if (frequency[s] == 0) a.push_back({0, s});
    std::stable_sort(a.begin(), a.end(), [](const Entry& x, const Entry& y) { return x.key < y.key; });
    std::fill(lengths, lengths + count, 0);

    // Moffat and Katajainen's in-place computation of minimum-redundancy code lengths over the
    // frequencies in ascending order.
    const int n = static_cast<int>(a.size());
    a[0].key += a[1].key;
    int root = 0, leaf = 2;
    for (int next = 1; next < n - 1; ++next) {
        if (leaf >= n || a[root].key < a[leaf].key) {
            a[next].key = a[root].key;
            a[root++].key = static_cast<std::uint64_t>(next);
        } else {
            a[next].key = a[leaf++].key;
        }
        if (leaf >= n || (root < next && a[root].key < a[leaf].key)) {
            a[next].key += a[root].key;
            a[root++].key = static_cast<std::uint64_t>(next);
        } else {
            a[next].key += a[leaf++].key;
        }
    }
    a[n - 2].key = 0;
    for (int next = n - 3; next >= 0; --next) a[next].key = a[a[next].key].key + 1;
    int available = 1, used = 0, depth = 0;
    root = n - 2;
    int next = n - 1;
    while (available > 0) {
        while (root >= 0 && static_cast<int>(a[root].key) == depth) {
            ++used;
            --root;
        }
        while (available > used) {
            a[next--].key = static_cast<std::uint64_t>(depth);
            --available;
        }
        available = 2 * used;
        ++depth;
        used = 0;
    }

    // How many codes of each length; codes longer than the limit are cut to it, and the code is then
    // made whole again by lengthening codes just above the limit's level.
    std::array<int, 33> ofLength{};
    for (const Entry& e : a) ++ofLength[std::min<std::uint64_t>(e.key, 32)];
    for (int bits = maxBits + 1; bits <= 32; ++bits) {
        ofLength[maxBits] += ofLength[bits];
        ofLength[bits] = 0;
    }
    std::uint64_t kraft = 0;
    for (int bits = maxBits; bits > 0; --bits)
        kraft += static_cast<std::uint64_t>(ofLength[bits]) << (maxBits - bits);
    while (kraft != (std::uint64_t{1} << maxBits)) {
        --ofLength[maxBits];
        for (int bits = maxBits - 1; bits > 0; --bits)
            if (ofLength[bits] > 0) {
                --ofLength[bits];
                ofLength[bits + 1] += 2;
                break;
            }
        --kraft;
    }
    // The most frequent symbols take the shortest codes.
    int j = n;
    for (int bits = 1; bits <= maxBits; ++bits)
        for (int k = ofLength[bits]; k > 0; --k) lengths[a[--j].symbol] = static_cast<std::uint8_t>(bits);
}

// The canonical codes of the lengths, bit-reversed, since deflate sends a Huffman code from its
// first bit while the stream is filled from the low bit of each byte.
void canonicalCodes(const std::uint8_t* lengths, int count, std::uint16_t* codes) {
    std::array<int, 16> ofLength{};
    for (int s = 0; s < count; ++s) ++ofLength[lengths[s]];
    ofLength[0] = 0;
    std::array<std::uint32_t, 16> nextCode{};
    std::uint32_t code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        code = (code + static_cast<std::uint32_t>(ofLength[bits - 1])) << 1;
        nextCode[bits] = code;
    }
    for (int s = 0; s < count; ++s) {
        const int bits = lengths[s];
        if (bits == 0) {
            codes[s] = 0;
            continue;
        }
        std::uint32_t c = nextCode[bits]++, reversed = 0;
        for (int b = 0; b < bits; ++b, c >>= 1) reversed = (reversed << 1) | (c & 1);
        codes[s] = static_cast<std::uint16_t>(reversed);
    }
}

class BitWriter {
  public:
    explicit BitWriter(std::uint8_t* out) : out_(out), at_(out) {}
    // At most 56 bits at a time: whole bytes leave the buffer after every put, written eight at a
    // time, so that fewer than eight bits stay behind.
    void put(std::uint64_t bits, int count) {
        buffer_ |= bits << filled_;
        filled_ += count;
        store();
    }
    std::size_t finish() {
        if (filled_ > 0) *at_++ = static_cast<std::uint8_t>(buffer_);
        filled_ = 0;
        return static_cast<std::size_t>(at_ - out_);
    }

  private:
    void store() {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(at_, &buffer_, 8);
        } else {
            for (int k = 0; k < 8; ++k) at_[k] = static_cast<std::uint8_t>(buffer_ >> (8 * k));
        }
        at_ += filled_ >> 3;
        buffer_ >>= filled_ & ~7;
        filled_ &= 7;
    }

    std::uint8_t* out_;
    std::uint8_t* at_;
    std::uint64_t buffer_ = 0;
    int filled_ = 0;
};

// How many bytes from `at` repeat those `distance` back, up to the longest run deflate codes.
std::size_t runLength(const std::uint8_t* at, std::size_t distance, std::size_t left) {
    const std::size_t most = std::min(left, kMaxRun);
    // The caller guarantees `distance` reaches no further back than the data's start; indexing
    // from there keeps every offset non-negative (length - distance would wrap below zero).
    const std::uint8_t* const back = at - distance;
    std::size_t length = 0;
    while (length + 8 <= most) {
        std::uint64_t x, y;
        std::memcpy(&x, at + length, 8);
        std::memcpy(&y, back + length, 8);
        if (x != y) {
            // The first differing byte in memory is the word's lowest on a little-endian machine,
            // its highest on a big-endian one.
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(x ^ y)
                                                                       : std::countl_zero(x ^ y);
            return length + static_cast<std::size_t>(bit / 8);
        }
        length += 8;
    }
    while (length < most && at[length] == back[length]) ++length;
    return length;
}

} // namespace

std::size_t zlibCompressRunsBound(std::size_t n) {
    // Header and code lengths under 1024 bytes; no symbol is longer than 15 bits and a run codes
    // three bytes or more in at most 43 bits, so no byte costs more than 16 bits.
    return 2 * n + 1024;
}

std::size_t zlibCompressRuns(std::span<const std::uint8_t> data, std::size_t near, std::size_t far,
                             std::uint8_t* out) {
    if (near > kFarthest || far > kFarthest) throw std::invalid_argument("a repeat distance beyond 32768");
    const std::array<SymbolOf, 2> distanceSymbols = {distanceSymbol(std::max<std::size_t>(near, 1)),
                                                     distanceSymbol(std::max<std::size_t>(far, 1))};
    const auto& lengths = lengthSymbols();

    // First the runs and the frequencies of every symbol; the bytes between runs are literals.
    // Kept by the thread for its next picture.
    struct Run {
        std::size_t at;
        std::uint16_t length;
        std::uint16_t which; // 0 near, 1 far
    };
    thread_local std::vector<Run> runs;
    runs.clear();
    std::array<std::uint32_t, kLitLenSymbols> litLenCount{};
    std::array<std::uint32_t, kDistanceSymbols> distanceCount{};
    const std::uint8_t* const p = data.data();
    const std::size_t n = data.size();
    // A run must repeat three bytes at least: three compared at once, so that the common case of
    // a literal takes one well-predicted branch.
    const auto startsRun = [p, n](std::size_t i, std::size_t distance) {
        if (distance == 0 || distance > i || i + kMinRun > n) return false;
        if (i + 4 > n)
            return p[i] == p[i - distance] && p[i + 1] == p[i + 1 - distance] &&
                   p[i + 2] == p[i + 2 - distance];
        std::uint32_t x, y;
        std::memcpy(&x, p + i, 4);
        std::memcpy(&y, p + i - distance, 4);
        return ((x ^ y) & 0xFFFFFF) == 0;
    };
    // Where both distances reach back into the data and four bytes can be read: the literals there
    // take the short way.
    const std::size_t checkNear = near ? near : far, checkFar = far ? far : near;
    const std::size_t fastFrom = std::max(checkNear, checkFar);
    const std::size_t fastTo = checkNear && n >= 4 ? n - 3 : 0;
    for (std::size_t i = 0; i < n;) {
        if (i >= fastFrom && i < fastTo) {
            std::uint32_t x, a, b;
            std::memcpy(&x, p + i, 4);
            std::memcpy(&a, p + i - checkNear, 4);
            std::memcpy(&b, p + i - checkFar, 4);
            if (((x ^ a) & 0xFFFFFF) != 0 && ((x ^ b) & 0xFFFFFF) != 0) {
                ++litLenCount[p[i]];
                ++i;
                continue;
            }
        }
        std::size_t best = 0;
        std::uint16_t which = 0;
        if (startsRun(i, near)) best = runLength(p + i, near, n - i);
        if (startsRun(i, far)) {
            const std::size_t length = runLength(p + i, far, n - i);
            if (length > best) {
                best = length;
                which = 1;
            }
        }
        if (best >= kMinRun) {
            runs.push_back({i, static_cast<std::uint16_t>(best), which});
            ++litLenCount[lengths[best].symbol];
            ++distanceCount[distanceSymbols[which].symbol];
            i += best;
        } else {
            ++litLenCount[p[i]];
            ++i;
        }
    }
    litLenCount[kEndOfBlock] = 1;

    std::array<std::uint8_t, kLitLenSymbols> litLenLength{};
    std::array<std::uint8_t, kDistanceSymbols> distanceLength{};
    codeLengths(litLenCount.data(), kLitLenSymbols, 15, litLenLength.data());
    codeLengths(distanceCount.data(), kDistanceSymbols, 15, distanceLength.data());
    std::array<std::uint16_t, kLitLenSymbols> litLenCode{};
    std::array<std::uint16_t, kDistanceSymbols> distanceCode{};
    canonicalCodes(litLenLength.data(), kLitLenSymbols, litLenCode.data());
    canonicalCodes(distanceLength.data(), kDistanceSymbols, distanceCode.data());

    // The two tables of code lengths, one after the other, in the code length alphabet: 0..15 a
    // length, 16 the previous length 3..6 times, 17 and 18 zero 3..10 and 11..138 times.
    int litLenUsed = kLitLenSymbols, distanceUsed = kDistanceSymbols;
    while (litLenUsed > 257 && litLenLength[litLenUsed - 1] == 0) --litLenUsed;
    while (distanceUsed > 1 && distanceLength[distanceUsed - 1] == 0) --distanceUsed;
    std::vector<std::uint8_t> all(litLenLength.begin(), litLenLength.begin() + litLenUsed);
    all.insert(all.end(), distanceLength.begin(), distanceLength.begin() + distanceUsed);
    struct Item {
        std::uint8_t symbol, extra, extraBits;
    };
    std::vector<Item> items;
    std::array<std::uint32_t, kCodeLengthSymbols> itemCount{};
    const auto add = [&](int symbol, int extra, int extraBits) {
        items.push_back({static_cast<std::uint8_t>(symbol), static_cast<std::uint8_t>(extra),
                         static_cast<std::uint8_t>(extraBits)});
        ++itemCount[symbol];
    };
    for (std::size_t i = 0; i < all.size();) {
        const std::uint8_t length = all[i];
        std::size_t run = 1;
        while (i + run < all.size() && all[i + run] == length) ++run;
        i += run;
        if (length == 0) {
            for (; run >= 11; run -= std::min<std::size_t>(run, 138))
                add(18, static_cast<int>(std::min<std::size_t>(run, 138) - 11), 7);
            if (run >= 3)
                add(17, static_cast<int>(run - 3), 3);
            else
                for (; run > 0; --run) add(0, 0, 0);
        } else {
            add(length, 0, 0);
            for (--run; run >= 3; run -= std::min<std::size_t>(run, 6))
                add(16, static_cast<int>(std::min<std::size_t>(run, 6) - 3), 2);
            for (; run > 0; --run) add(length, 0, 0);
        }
    }
    std::array<std::uint8_t, kCodeLengthSymbols> itemLength{};
    std::array<std::uint16_t, kCodeLengthSymbols> itemCode{};
    codeLengths(itemCount.data(), kCodeLengthSymbols, 7, itemLength.data());
    canonicalCodes(itemLength.data(), kCodeLengthSymbols, itemCode.data());
    int orderUsed = kCodeLengthSymbols;
    while (orderUsed > 4 && itemLength[kCodeLengthOrder[orderUsed - 1]] == 0) --orderUsed;

    // zlib header: deflate with a 32 KiB window, fastest compression, checksum bits.
    out[0] = 0x78;
    out[1] = 0x01;
    BitWriter bits(out + 2);
    bits.put(1, 1); // the final block
    bits.put(2, 2); // dynamic Huffman codes
    bits.put(static_cast<std::uint32_t>(litLenUsed - 257), 5);
    bits.put(static_cast<std::uint32_t>(distanceUsed - 1), 5);
    bits.put(static_cast<std::uint32_t>(orderUsed - 4), 4);
    for (int k = 0; k < orderUsed; ++k) bits.put(itemLength[kCodeLengthOrder[k]], 3);
    for (const Item& item : items) {
        bits.put(itemCode[item.symbol], itemLength[item.symbol]);
        if (item.extraBits) bits.put(item.extra, item.extraBits);
    }
    // Each literal's code and length in one word, two literals to a put.
    std::array<std::uint32_t, 256> literal{};
    for (int s = 0; s < 256; ++s)
        literal[s] = litLenCode[s] | static_cast<std::uint32_t>(litLenLength[s]) << 16;
    const auto putLiterals = [&](std::size_t from, std::size_t to) {
        for (; from + 3 <= to; from += 3) {
            const std::uint32_t a = literal[p[from]], b = literal[p[from + 1]], c = literal[p[from + 2]];
            const int la = static_cast<int>(a >> 16), lb = static_cast<int>(b >> 16);
            bits.put(std::uint64_t{a & 0xFFFF} | std::uint64_t{b & 0xFFFF} << la |
                         std::uint64_t{c & 0xFFFF} << (la + lb),
                     la + lb + static_cast<int>(c >> 16));
        }
        for (; from < to; ++from)
            bits.put(literal[p[from]] & 0xFFFF, static_cast<int>(literal[p[from]] >> 16));
    };
    std::size_t done = 0;
    for (const Run& run : runs) {
        putLiterals(done, run.at);
        const SymbolOf& l = lengths[run.length];
        bits.put(litLenCode[l.symbol], litLenLength[l.symbol]);
        if (const int extra = kLengthExtra[l.symbol - 257]) bits.put(l.extra, extra);
        const SymbolOf& d = distanceSymbols[run.which];
        bits.put(distanceCode[d.symbol], distanceLength[d.symbol]);
        if (const int extra = kDistanceExtra[d.symbol]) bits.put(d.extra, extra);
        done = run.at + run.length;
    }
    putLiterals(done, n);
    bits.put(litLenCode[kEndOfBlock], litLenLength[kEndOfBlock]);
    std::size_t size = 2 + bits.finish();

    const std::uint32_t adler = libdeflate_adler32(1, data.data(), data.size());
    for (int k = 3; k >= 0; --k) out[size++] = static_cast<std::uint8_t>(adler >> (8 * k));
    return size;
}

} // namespace quenmoor
