#include "quenmoor/analysis/fft.h"

#include "fft_path.h"
#include "fft_reference.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

// The fast transforms perform exactly the butterflies of the radix-2 decimation-in-time core, each
// with the same operations in the same order and the same twiddle factor, so their results are
// bit-identical to FourierCore and FourierCore2D. Only where the intermediate values are kept
// changes: in blocks of four real parts followed by their four imaginary parts, ordered so that every
// butterfly loop runs over contiguous blocks (a self-sorting arrangement, which also makes the
// bit-reversal pass vanish).
//
// After the stages up to group length L, the value of bin p (0 ≤ p < L) of the interleaved
// subsequence r (the points r, r + N/L, r + 2N/L, …; 0 ≤ r < N/L) sits either at p·(N/L) + r
// ("by bin": the early stages, one twiddle factor for a whole run of subsequences) or at r·L + p
// ("by subsequence": the late stages, a run of consecutive twiddle factors). The last early stage
// switches between the two, reading halves of packs from two bins and unpacking its results.
//
// The two-dimensional transform works on its lines instead, four at a time, each batch of four lines
// small enough to stay in the first-level cache through all its stages.
//
// The passes work on packs of four lanes. With GCC on x86 a processor with AVX2 runs them on 32-byte
// vector registers; everywhere else a pack is a pair of 16-byte vectors, which every processor with
// vectors of two doubles (the x86 baseline among them) carries in registers. Every lane performs the
// same operations in the same order, so all ways agree bit for bit.

#if defined(__GNUC__) && !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
#define QUENMOOR_FFT_X86_VECTORS 1
#pragma GCC diagnostic ignored "-Wpsabi"
#else
#define QUENMOOR_FFT_X86_VECTORS 0
#endif

namespace quenmoor {

using fft_detail::countOf;
using fft_detail::fitsGrid;
using fft_detail::isPowerOfTwo;
using fft_detail::kTwoPi15;

namespace {

constexpr int kMaxStages = 30;

// The split arrays and twiddle tables are padded by one cache line after every 4 KiB: the butterflies
// walk up to 22 streams whose distances are powers of two, which would otherwise all fall into the
// same cache sets.
constexpr std::size_t kBlock = 512; // doubles
constexpr std::size_t kPad = 8;     // doubles

inline std::size_t padded(std::size_t i) {
    return i + i / kBlock * kPad;
}

// The 1-D work arrays and twiddle tables keep their values in blocks of four: the real parts of
// positions 4b, 4b + 2, 4b + 1 and 4b + 3 (in that order), then their imaginary parts, so that one
// pointer reaches both. In that order four points in their natural order become a pack of real parts
// and one of imaginary parts by unpacking within halves alone, and back.
inline std::size_t blocked(std::size_t i) {
    constexpr std::size_t lane[4] = {0, 2, 1, 3};
    return padded(2 * (i - i % 4) + lane[i % 4]);
}
// The same for the first position of a block (a multiple of four), without looking up its lane.
inline std::size_t blockStart(std::size_t i) {
    return padded(2 * i);
}

// Loops over a contiguous run of logical positions go in chunks that never cross a padding gap:
// runs start at multiples of their length, and lengths and kBlock are powers of two.
inline std::size_t chunkOf(std::size_t run) {
    return run < kBlock / 2 ? run : kBlock / 2;
}

// The twiddle factors of the stage that joins groups of m = 2^k points (factor j at blocked(j)), made
// by the core's own recurrence from the same two sines: only their values are kept.
struct StageTwiddles {
    std::vector<double> w;
};

const StageTwiddles& stageTwiddles(int k, int sign) {
    static std::once_flag built[2][kMaxStages];
    static StageTwiddles tables[2][kMaxStages];
    const int s = sign > 0 ? 0 : 1;
    std::call_once(built[s][k], [&] {
        const int m = 1 << k;
        const int span = 2 * m;
        const double theta = kTwoPi15 / (span * sign);
        const double sh = std::sin(theta / 2);
        const double alpha = -2 * sh * sh;
        const double beta = std::sin(theta);
        StageTwiddles& t = tables[s][k];
        t.w.resize(blocked(m) + 8);
        double wr = 1.0, wi = 0.0;
        for (int j = 0; j < m; ++j) {
            t.w[blocked(j)] = wr;
            t.w[blocked(j) + 4] = wi;
            const double oldWr = wr;
            wr = wr + (wr * alpha - wi * beta);
            wi = wi + (wi * alpha + oldWr * beta);
        }
    });
    return tables[s][k];
}

// The factors of one stage shared by the four lanes of a batch, each value stored four times over:
// factor j as four real parts at 8j and four imaginary parts at 8j + 4, one cache line per factor.
struct SharedStageTwiddles {
    std::vector<double> storage;
    const double* w = nullptr;
};

const double* sharedTwiddles(int k, int sign) {
    static std::once_flag built[2][kMaxStages];
    static SharedStageTwiddles tables[2][kMaxStages];
    const int s = sign > 0 ? 0 : 1;
    std::call_once(built[s][k], [&] {
        const StageTwiddles& t = stageTwiddles(k, sign);
        SharedStageTwiddles& shared = tables[s][k];
        const std::size_t m = std::size_t{1} << k;
        shared.storage.assign(8 * m + 8, 0.0);
        double* w = shared.storage.data();
        w += (64 - reinterpret_cast<std::uintptr_t>(w) % 64) % 64 / sizeof(double);
        for (std::size_t j = 0; j < m; ++j)
            for (std::size_t lane = 0; lane < 4; ++lane) {
                w[8 * j + lane] = t.w[blocked(j)];
                w[8 * j + 4 + lane] = t.w[blocked(j) + 4];
            }
        shared.w = w;
    });
    return tables[s][k].w;
}

struct TwiddleSet {
    const double* w[kMaxStages];
    const double* shared[kMaxStages];
};

// The factors of every stage of a transform of `points` points, and of the first `sharedStages`
// stages in their four-lane form.
TwiddleSet twiddlesUpTo(int points, int sign, int sharedStages) {
    TwiddleSet set{};
    for (int k = 0; (1 << k) < points; ++k) {
        set.w[k] = stageTwiddles(k, sign).w.data();
        set.shared[k] = k < sharedStages ? sharedTwiddles(k, sign) : nullptr;
    }
    return set;
}

struct Split {
    double* re;
    double* im;
};

// Per-thread scratch: two pairs of split arrays to work between in a 1-D transform, and two batch
// buffers (four lanes per element) for the 2-D one; every array starts a quarter of the cache sets
// further on than the previous one.
struct Scratch {
    std::vector<double> storage;
    std::size_t points = 0, elements = 0;
    double* first = nullptr;
    double* second = nullptr;
    Split a{}, b{};

    void reserve(std::size_t n, std::size_t batchElements) {
        if (n <= points && batchElements <= elements) return;
        points = n > points ? n : points;
        elements = batchElements > elements ? batchElements : elements;
        const auto linesFor = [](std::size_t doubles) {
            const std::size_t lines = (padded(doubles) + kPad - 1) / kPad;
            return lines + 64 - lines % 64 + 16; // ≡ 16 (mod 64)
        };
        const std::size_t arrayLines = linesFor(2 * points), batchLines = linesFor(4 * elements);
        storage.assign((2 * arrayLines + 4 * batchLines + 1) * kPad, 0.0);
        double* base = storage.data();
        base += (64 - reinterpret_cast<std::uintptr_t>(base) % 64) % 64 / sizeof(double);
        for (double** s : {&first, &second}) {
            *s = base;
            base += arrayLines * kPad;
        }
        for (Split* s : {&a, &b}) {
            *s = {base, base + batchLines * kPad};
            base += 2 * batchLines * kPad;
        }
    }
};

Scratch& scratch(std::size_t points, std::size_t batchElements) {
    thread_local Scratch s;
    s.reserve(points, batchElements);
    return s;
}

int log2Of(int n) {
    int k = 0;
    while ((1 << k) < n) ++k;
    return k;
}

#if defined(__GNUC__)
#define QM_INLINE static inline __attribute__((always_inline))
// Members that pass vectors must be inlined too: an out-of-line call between the avx2 build and
// code built for the baseline would pass 32-byte vectors under two different conventions.
#define QM_MEMBER inline __attribute__((always_inline))
#else
#define QM_INLINE static inline
#define QM_MEMBER inline
#endif

// (Not static, so that packs may specialise them.)
template <typename V> QM_MEMBER V load(const double* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename V> QM_MEMBER void store(double* p, V v) {
    std::memcpy(p, &v, sizeof v);
}
template <typename V> QM_INLINE V splat(double x) {
    const double lanes[4] = {x, x, x, x};
    return load<V>(lanes);
}
// x in the low half's two lanes, y in the high half's.
template <typename V> QM_INLINE V splatHalves(double x, double y) {
    const double lanes[4] = {x, x, y, y};
    return load<V>(lanes);
}

// One butterfly on four lanes, operation for operation as in the core: t = w·b, then b = a − t and
// a = a + t.
template <typename V> QM_INLINE void butterfly(V& ar, V& ai, V& br, V& bi, const V& wr, const V& wi) {
    const V tr = wr * br - wi * bi;
    const V ti = wr * bi + wi * br;
    br = ar - tr;
    bi = ai - ti;
    ar = ar + tr;
    ai = ai + ti;
}

// The portable pack: two 16-byte vectors, which every processor with vectors of two doubles carries
// in registers, and whose shuffles compile to its own instructions.
using v2d = double __attribute__((vector_size(16)));
using v2i = long long __attribute__((vector_size(16)));

struct Halves {
    v2d lo, hi;
};

// Each half moves on its own: copied as one 32-byte block, a pair went through integer registers or
// memory.
template <> QM_MEMBER Halves load<Halves>(const double* p) {
    return {load<v2d>(p), load<v2d>(p + 2)};
}
template <> QM_MEMBER void store<Halves>(double* p, Halves v) {
    store(p, v.lo);
    store(p + 2, v.hi);
}

QM_INLINE Halves operator+(Halves a, Halves b) {
    return {a.lo + b.lo, a.hi + b.hi};
}
QM_INLINE Halves operator-(Halves a, Halves b) {
    return {a.lo - b.lo, a.hi - b.hi};
}
QM_INLINE Halves operator*(Halves a, Halves b) {
    return {a.lo * b.lo, a.hi * b.hi};
}

// The first (low) or second (high) lanes of a and b.
QM_INLINE v2d low(v2d a, v2d b) {
#if defined(__clang__)
    return __builtin_shufflevector(a, b, 0, 2);
#else
    return __builtin_shuffle(a, b, v2i{0, 2});
#endif
}
QM_INLINE v2d high(v2d a, v2d b) {
#if defined(__clang__)
    return __builtin_shufflevector(a, b, 1, 3);
#else
    return __builtin_shuffle(a, b, v2i{1, 3});
#endif
}

// A pack from two 16-byte halves anywhere in memory, and back. Processors that split 32-byte
// operations into two 16-byte ones move two halves as cheaply as one whole pack, so exchanging
// halves between packs costs nothing when it is done on the way in or out.
template <typename V> QM_MEMBER V loadHalves(const double* lo, const double* hi);
template <> QM_MEMBER Halves loadHalves<Halves>(const double* lo, const double* hi) {
    return {load<v2d>(lo), load<v2d>(hi)};
}
QM_INLINE void storeHalves(double* lo, double* hi, Halves v) {
    store(lo, v.lo);
    store(hi, v.hi);
}

// Lanes {a0, b0, a2, b2} and {a1, b1, a3, b3}: pairs of lanes exchanged within each half.
QM_INLINE Halves unpackLow(Halves a, Halves b) {
    return {low(a.lo, b.lo), low(a.hi, b.hi)};
}
QM_INLINE Halves unpackHigh(Halves a, Halves b) {
    return {high(a.lo, b.lo), high(a.hi, b.hi)};
}

#if QUENMOOR_FFT_X86_VECTORS
using v4d = double __attribute__((vector_size(32)));
using v4i = long long __attribute__((vector_size(32)));

// Written so that GCC joins two 16-byte loads with one insert, and stores the high half straight
// from the pack, without a permutation across the halves.
template <> QM_MEMBER v4d loadHalves<v4d>(const double* lo, const double* hi) {
    return __builtin_shufflevector(load<v2d>(lo), load<v2d>(hi), 0, 1, 2, 3);
}
QM_INLINE void storeHalves(double* lo, double* hi, const v4d& v) {
    store(lo, __builtin_shufflevector(v, v, 0, 1));
    unsigned char bytes[32];
    std::memcpy(bytes, &v, sizeof v);
    std::memcpy(hi, bytes + 16, 16);
}

QM_INLINE v4d unpackLow(const v4d& a, const v4d& b) {
    return __builtin_shuffle(a, b, v4i{0, 4, 2, 6});
}
QM_INLINE v4d unpackHigh(const v4d& a, const v4d& b) {
    return __builtin_shuffle(a, b, v4i{1, 5, 3, 7});
}
#endif

// The points c, c + step, c + 2·step and c + 3·step of a Complex array into four reals and four
// imaginary parts, and back: points 0 and 2 share one pack, 1 and 3 the other, so that unpacking
// them leaves every lane in place.
template <typename V> QM_INLINE void gatherPoints(const Complex* c, std::size_t step, V& re, V& im) {
    const V even = loadHalves<V>(&c[0].re, &c[2 * step].re),
            odd = loadHalves<V>(&c[step].re, &c[3 * step].re);
    re = unpackLow(even, odd);
    im = unpackHigh(even, odd);
}

template <typename V> QM_INLINE void scatterPoints(Complex* c, std::size_t step, V re, V im) {
    storeHalves(&c[0].re, &c[2 * step].re, unpackLow(re, im));
    storeHalves(&c[step].re, &c[3 * step].re, unpackHigh(re, im));
}

// Four consecutive points of a Complex array into the real parts and imaginary parts of points 0, 2,
// 1 and 3, and back.
template <typename V> QM_INLINE void loadPoints(const Complex* c, V& re, V& im) {
    const V first = load<V>(&c[0].re), second = load<V>(&c[2].re);
    re = unpackLow(first, second);
    im = unpackHigh(first, second);
}

template <typename V> QM_INLINE void storePoints(Complex* c, V re, V im) {
    store(&c[0].re, unpackLow(re, im));
    store(&c[2].re, unpackHigh(re, im));
}

// Where a pass reads its values and writes its results: a run of chunkOf(·) logical positions from
// position i is reached through cursor(i), whose get and put take four positions from offset c.
struct BlockCursor {
    double* p;
    template <typename V> QM_MEMBER void get(std::size_t c, V& r, V& m) const {
        r = load<V>(p + 2 * c);
        m = load<V>(p + 2 * c + 4);
    }
    template <typename V> QM_MEMBER void put(std::size_t c, V r, V m) const {
        store(p + 2 * c, r);
        store(p + 2 * c + 4, m);
    }
};

struct BlockArrays {
    double* a;
    QM_MEMBER BlockCursor cursor(std::size_t i) const { return {a + blockStart(i)}; }
};

// The caller's points in their natural order; when Scaled, results are multiplied by scale (the
// exact 1/n of the inverse transform: dividing by a power of two and multiplying by its reciprocal
// round alike).
template <typename V, bool Scaled> struct PointCursor {
    Complex* p;
    V scale;
    QM_MEMBER void get(std::size_t c, V& r, V& m) const { loadPoints(p + c, r, m); }
    QM_MEMBER void put(std::size_t c, V r, V m) const {
        if constexpr (Scaled)
            storePoints(p + c, r * scale, m * scale);
        else
            storePoints(p + c, r, m);
    }
};

template <typename V, bool Scaled> struct PointArray {
    Complex* a;
    V scale;
    QM_MEMBER PointCursor<V, Scaled> cursor(std::size_t i) const { return {a + i, scale}; }
};

// Stage joining groups of m into 2m, by bin: for each bin p one twiddle factor over the n/(2m)
// subsequence pairs, which lie contiguously.
template <typename V, typename In, typename Out>
QM_INLINE void stageByBin(In x, Out y, std::size_t n, std::size_t m, const double* tw) {
    const std::size_t rows = n / m, half = rows / 2, chunk = chunkOf(half);
    for (std::size_t p = 0; p < m; ++p) {
        const V wr = splat<V>(tw[blocked(p)]), wi = splat<V>(tw[blocked(p) + 4]);
        for (std::size_t c0 = 0; c0 < half; c0 += chunk) {
            const auto a = x.cursor(p * rows + c0), b = x.cursor(p * rows + half + c0);
            const auto top = y.cursor(p * half + c0), bottom = y.cursor((p + m) * half + c0);
            for (std::size_t c = 0; c < chunk; c += 4) {
                V ar, ai, br, bi;
                a.get(c, ar, ai);
                b.get(c, br, bi);
                butterfly(ar, ai, br, bi, wr, wi);
                top.put(c, ar, ai);
                bottom.put(c, br, bi);
            }
        }
    }
}

// The last stage by bin of groups of m into L = 2m, which leaves its results by subsequence
// (subsequence c, bin p at c·L + p). Each pack holds two subsequences of two bins, bins p and p + 1 or
// p + 2 and p + 3, read by halves (each half of a block holds two subsequences two apart); after the
// butterflies, unpacking the two gives the four bins of one subsequence, then of the one two further.
template <typename V>
QM_INLINE void stageByBinTurning(double* x, double* y, std::size_t n, std::size_t m, const double* tw) {
    const std::size_t rows = n / m, half = rows / 2, chunk = chunkOf(half), L = 2 * m;
    for (std::size_t p = 0; p < m; p += 4) {
        const V w01r = splatHalves<V>(tw[blocked(p)], tw[blocked(p + 1)]);
        const V w01i = splatHalves<V>(tw[blocked(p) + 4], tw[blocked(p + 1) + 4]);
        const V w23r = splatHalves<V>(tw[blocked(p + 2)], tw[blocked(p + 3)]);
        const V w23i = splatHalves<V>(tw[blocked(p + 2) + 4], tw[blocked(p + 3) + 4]);
        for (std::size_t c0 = 0; c0 < half; c0 += chunk) {
            const double *a[4], *b[4];
            for (std::size_t d = 0; d < 4; ++d) {
                a[d] = x + blockStart((p + d) * rows + c0);
                b[d] = x + blockStart((p + d) * rows + half + c0);
            }
            for (std::size_t c = 0; c < chunk; c += 4)
                for (std::size_t h = 0; h < 2; ++h) { // subsequences c + h and c + h + 2
                    const std::size_t re = 2 * c + 2 * h, im = re + 4;
                    V a01r = loadHalves<V>(a[0] + re, a[1] + re), a01i = loadHalves<V>(a[0] + im, a[1] + im);
                    V a23r = loadHalves<V>(a[2] + re, a[3] + re), a23i = loadHalves<V>(a[2] + im, a[3] + im);
                    V b01r = loadHalves<V>(b[0] + re, b[1] + re), b01i = loadHalves<V>(b[0] + im, b[1] + im);
                    V b23r = loadHalves<V>(b[2] + re, b[3] + re), b23i = loadHalves<V>(b[2] + im, b[3] + im);
                    butterfly(a01r, a01i, b01r, b01i, w01r, w01i);
                    butterfly(a23r, a23i, b23r, b23i, w23r, w23i);
                    const std::size_t first = (c0 + c + h) * L + p, next = first + 2 * L;
                    const BlockArrays out{y};
                    out.cursor(first).put(0, unpackLow(a01r, a23r), unpackLow(a01i, a23i));
                    out.cursor(next).put(0, unpackHigh(a01r, a23r), unpackHigh(a01i, a23i));
                    out.cursor(first + m).put(0, unpackLow(b01r, b23r), unpackLow(b01i, b23i));
                    out.cursor(next + m).put(0, unpackHigh(b01r, b23r), unpackHigh(b01i, b23i));
                }
        }
    }
}

// Two stages by bin in one pass: groups of m to 2m to 4m.
template <typename V, typename In, typename Out>
QM_INLINE void stagePairByBin(In x, Out y, std::size_t n, std::size_t m, const double* tw1,
                              const double* tw2) {
    const std::size_t rows = n / m, q = rows / 4, chunk = chunkOf(q);
    for (std::size_t p = 0; p < m; ++p) {
        const V w1r = splat<V>(tw1[blocked(p)]), w1i = splat<V>(tw1[blocked(p) + 4]);
        const V w2r = splat<V>(tw2[blocked(p)]), w2i = splat<V>(tw2[blocked(p) + 4]);
        const V w3r = splat<V>(tw2[blocked(p + m)]), w3i = splat<V>(tw2[blocked(p + m) + 4]);
        for (std::size_t c0 = 0; c0 < q; c0 += chunk) {
            const std::size_t in = p * rows + c0;
            const auto i0 = x.cursor(in), i1 = x.cursor(in + q), i2 = x.cursor(in + 2 * q),
                       i3 = x.cursor(in + 3 * q);
            const auto o0 = y.cursor(p * q + c0), o1 = y.cursor((p + m) * q + c0),
                       o2 = y.cursor((p + 2 * m) * q + c0), o3 = y.cursor((p + 3 * m) * q + c0);
            for (std::size_t c = 0; c < chunk; c += 4) {
                V x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i;
                i0.get(c, x0r, x0i);
                i1.get(c, x1r, x1i);
                i2.get(c, x2r, x2i);
                i3.get(c, x3r, x3i);
                butterfly(x0r, x0i, x2r, x2i, w1r, w1i); // bins p and p + m of subsequence c
                butterfly(x1r, x1i, x3r, x3i, w1r, w1i); // the same of subsequence c + q
                butterfly(x0r, x0i, x1r, x1i, w2r, w2i); // bins p and p + 2m
                butterfly(x2r, x2i, x3r, x3i, w3r, w3i); // bins p + m and p + 3m
                o0.put(c, x0r, x0i);
                o2.put(c, x1r, x1i);
                o1.put(c, x2r, x2i);
                o3.put(c, x3r, x3i);
            }
        }
    }
}

// Stage joining groups of m into 2m, by subsequence: consecutive bins take consecutive twiddles.
template <typename V, typename Out>
QM_INLINE void stageBySubsequence(double* x, Out y, std::size_t n, std::size_t m, const double* tw) {
    const std::size_t half = n / m / 2, chunk = chunkOf(m);
    const BlockArrays in{x};
    for (std::size_t r = 0; r < half; ++r)
        for (std::size_t p0 = 0; p0 < m; p0 += chunk) {
            const auto a = in.cursor(r * m + p0), b = in.cursor((r + half) * m + p0);
            const auto top = y.cursor(r * 2 * m + p0), bottom = y.cursor(r * 2 * m + m + p0);
            const double* w = tw + blockStart(p0);
            for (std::size_t p = 0; p < chunk; p += 4) {
                V ar, ai, br, bi;
                a.get(p, ar, ai);
                b.get(p, br, bi);
                butterfly(ar, ai, br, bi, load<V>(w + 2 * p), load<V>(w + 2 * p + 4));
                top.put(p, ar, ai);
                bottom.put(p, br, bi);
            }
        }
}

// Two stages by subsequence in one pass: groups of m to 2m to 4m.
template <typename V, typename Out>
QM_INLINE void stagePairBySubsequence(double* x, Out y, std::size_t n, std::size_t m, const double* tw1,
                                      const double* tw2) {
    const std::size_t q = n / m / 4, chunk = chunkOf(m);
    const BlockArrays in{x};
    for (std::size_t r = 0; r < q; ++r)
        for (std::size_t p0 = 0; p0 < m; p0 += chunk) {
            const auto i0 = in.cursor(r * m + p0), i1 = in.cursor((r + q) * m + p0),
                       i2 = in.cursor((r + 2 * q) * m + p0), i3 = in.cursor((r + 3 * q) * m + p0);
            const std::size_t out = r * 4 * m + p0;
            const auto o0 = y.cursor(out), o1 = y.cursor(out + m), o2 = y.cursor(out + 2 * m),
                       o3 = y.cursor(out + 3 * m);
            const double* w1 = tw1 + blockStart(p0);
            const double* w2 = tw2 + blockStart(p0);
            const double* w3 = tw2 + blockStart(m + p0);
            for (std::size_t p = 0; p < chunk; p += 4) {
                V x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i;
                i0.get(p, x0r, x0i);
                i1.get(p, x1r, x1i);
                i2.get(p, x2r, x2i);
                i3.get(p, x3r, x3i);
                const V t1r = load<V>(w1 + 2 * p), t1i = load<V>(w1 + 2 * p + 4);
                butterfly(x0r, x0i, x2r, x2i, t1r, t1i); // subsequence r: bins p and p + m
                butterfly(x1r, x1i, x3r, x3i, t1r, t1i); // subsequence r + q
                butterfly(x0r, x0i, x1r, x1i, load<V>(w2 + 2 * p), load<V>(w2 + 2 * p + 4));
                butterfly(x2r, x2i, x3r, x3i, load<V>(w3 + 2 * p), load<V>(w3 + 2 * p + 4));
                o0.put(p, x0r, x0i);
                o1.put(p, x2r, x2i);
                o2.put(p, x1r, x1i);
                o3.put(p, x3r, x3i);
            }
        }
}

// Runs the by-bin stages joining groups of 1 up to groups of `until` (at least 8) over n points: the
// first pass reads `first`; the last one either writes `last` or, when `turn` is set, is a single
// stage that leaves its results by subsequence. Between passes the values go to and fro between the
// work arrays cur and spare; cur holds them after a turning pass.
template <typename V, typename First, typename Last>
QM_INLINE void stagesByBin(First first, Last last, bool turn, double*& cur, double*& spare, std::size_t n,
                           std::size_t until, const TwiddleSet& tw) {
    stagePairByBin<V>(first, BlockArrays{spare}, n, 1, tw.w[0], tw.w[1]);
    std::swap(cur, spare);
    std::size_t m = 4;
    int k = 2;
    for (;;) {
        const int left = log2Of(static_cast<int>(until / m));
        if (left == 1 && turn) {
            stageByBinTurning<V>(cur, spare, n, m, tw.w[k]);
            std::swap(cur, spare);
            return;
        }
        if (left == 1) {
            stageByBin<V>(BlockArrays{cur}, last, n, m, tw.w[k]);
            return;
        }
        if (left == 2 && !turn) {
            stagePairByBin<V>(BlockArrays{cur}, last, n, m, tw.w[k], tw.w[k + 1]);
            return;
        }
        if (left == 2) { // one single stage, so that the turning stage is left
            stageByBin<V>(BlockArrays{cur}, BlockArrays{spare}, n, m, tw.w[k]);
            m *= 2;
            k += 1;
        } else {
            stagePairByBin<V>(BlockArrays{cur}, BlockArrays{spare}, n, m, tw.w[k], tw.w[k + 1]);
            m *= 4;
            k += 2;
        }
        std::swap(cur, spare);
    }
}

// n points from a[0]: n a power of two, at least 64; results multiplied by scale when Scaled.
template <typename V, bool Scaled>
QM_INLINE void transform1D(Complex* a, std::size_t n, double scale, double* cur, double* spare,
                           const TwiddleSet& tw) {
    // An odd number of early stages by bin, the last of them turning the layout, then the rest by
    // subsequence in pairs.
    const int stages = log2Of(static_cast<int>(n));
    const int early = stages / 2 % 2 == 1 ? stages / 2 : stages / 2 - 1;
    const std::size_t turn = std::size_t{1} << early;
    const PointArray<V, Scaled> points{a, splat<V>(scale)};
    stagesByBin<V>(points, BlockArrays{cur}, true, cur, spare, n, turn, tw);
    std::size_t m = turn;
    int k = early;
    while (m < n) {
        const bool pair = 4 * m <= n;
        const bool last = !pair || 4 * m == n;
        if (pair) {
            if (last)
                stagePairBySubsequence<V>(cur, points, n, m, tw.w[k], tw.w[k + 1]);
            else
                stagePairBySubsequence<V>(cur, BlockArrays{spare}, n, m, tw.w[k], tw.w[k + 1]);
        } else {
            stageBySubsequence<V>(cur, points, n, m, tw.w[k]);
        }
        std::swap(cur, spare);
        m *= pair ? 4 : 2;
        k += pair ? 2 : 1;
    }
}

// The passes work on batches of four independent transforms of the same length, one in each lane of
// a pack: element e of a batch holds the four transforms' values at the same position, and every
// butterfly runs on four lanes at once. Within a batch the values are kept by bin, as in a
// self-sorting transform: after the stages up to group length m, bin p (0 ≤ p < m) of the
// interleaved subsequence r (the points r, r + n/m, r + 2n/m, …) sits at element p·(n/m) + r. So the
// first pass reads the points in their natural order, the last one writes the bins in theirs, and no
// bit-reversal pass is needed.

// A batch buffer: element e at re + 4e, im + 4e. The buffers are small and start in different
// cache sets, so they need no padding.
struct BatchArrays {
    Split s;
    template <typename V> QM_MEMBER void get(std::size_t e, V& r, V& m) const {
        r = load<V>(s.re + 4 * e);
        m = load<V>(s.im + 4 * e);
    }
    template <typename V> QM_MEMBER void put(std::size_t e, V r, V m) const {
        store(s.re + 4 * e, r);
        store(s.im + 4 * e, m);
    }
};

// One point from each of four lines `stride` points apart per element, the next point of each line
// for the next element.
struct LinePoints {
    Complex* p;
    std::size_t stride;
    template <typename V> QM_MEMBER void get(std::size_t e, V& r, V& m) const {
        gatherPoints(p + e, stride, r, m);
    }
    template <typename V> QM_MEMBER void put(std::size_t e, V r, V m) const {
        scatterPoints(p + e, stride, r, m);
    }
};

// Four consecutive Complex points per element, `stride` points from one element to the next.
struct PointRuns {
    Complex* p;
    std::size_t stride;
    template <typename V> QM_MEMBER void get(std::size_t e, V& r, V& m) const {
        loadPoints(p + e * stride, r, m);
    }
    template <typename V> QM_MEMBER void put(std::size_t e, V r, V m) const {
        storePoints(p + e * stride, r, m);
    }
};

// The twiddle factor of bin p in a stage, the same for all four lanes.
struct SharedTwiddles {
    const double* w;
    template <typename V> QM_MEMBER void at(std::size_t p, V& wr, V& wi) const {
        wr = load<V>(w + 8 * p);
        wi = load<V>(w + 8 * p + 4);
    }
};

// The factors of a batch's stage j, joining groups of 2^j.
struct SharedStages {
    const TwiddleSet* tw;
    QM_MEMBER SharedTwiddles of(int j) const { return {tw->shared[j]}; }
};

// One stage over a batch of n elements, joining groups of m into 2m.
template <typename V, typename In, typename Out, typename Tw>
QM_INLINE void radix2Pass(In x, Out y, std::size_t n, std::size_t m, Tw w) {
    const std::size_t rows = n / m, half = rows / 2;
    for (std::size_t p = 0; p < m; ++p) {
        V wr, wi;
        w.at(p, wr, wi);
        for (std::size_t c = 0; c < half; ++c) {
            V ar, ai, br, bi;
            x.get(p * rows + c, ar, ai);
            x.get(p * rows + half + c, br, bi);
            butterfly(ar, ai, br, bi, wr, wi);
            y.put(p * half + c, ar, ai);
            y.put((p + m) * half + c, br, bi);
        }
    }
}

// Two stages in one pass: groups of m to 2m to 4m, each butterfly as the single stages do it.
template <typename V, typename In, typename Out, typename Tw>
QM_INLINE void radix4Pass(In x, Out y, std::size_t n, std::size_t m, Tw w1, Tw w2) {
    const std::size_t rows = n / m, q = rows / 4;
    for (std::size_t p = 0; p < m; ++p) {
        V w1r, w1i, w2r, w2i, w3r, w3i;
        w1.at(p, w1r, w1i);
        w2.at(p, w2r, w2i);
        w2.at(p + m, w3r, w3i);
        for (std::size_t c = 0; c < q; ++c) {
            const std::size_t in = p * rows + c;
            V x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i;
            x.get(in, x0r, x0i);
            x.get(in + q, x1r, x1i);
            x.get(in + 2 * q, x2r, x2i);
            x.get(in + 3 * q, x3r, x3i);
            butterfly(x0r, x0i, x2r, x2i, w1r, w1i); // bins p and p + m of subsequence c
            butterfly(x1r, x1i, x3r, x3i, w1r, w1i); // the same of subsequence c + q
            butterfly(x0r, x0i, x1r, x1i, w2r, w2i); // bins p and p + 2m
            butterfly(x2r, x2i, x3r, x3i, w3r, w3i); // bins p + m and p + 3m
            y.put(p * q + c, x0r, x0i);
            y.put((p + m) * q + c, x2r, x2i);
            y.put((p + 2 * m) * q + c, x1r, x1i);
            y.put((p + 3 * m) * q + c, x3r, x3i);
        }
    }
}

template <typename V, typename In, typename Out, typename Stages>
QM_INLINE void batchPass(In x, Out y, std::size_t n, int j, bool single, const Stages& st) {
    if (single)
        radix2Pass<V>(x, y, n, std::size_t{1} << j, st.of(j));
    else
        radix4Pass<V>(x, y, n, std::size_t{1} << j, st.of(j), st.of(j + 1));
}

// All stages of a batch of n elements (n a power of two, at least 8): the first pass reads `in`, the
// last one writes `out`, the ones between go to and fro between a and b. An odd stage comes first,
// alone; the others go in pairs.
template <typename V, typename In, typename Out, typename Stages>
QM_INLINE void runBatch(In in, Out out, Split a, Split b, std::size_t n, const Stages& st) {
    const int stages = log2Of(static_cast<int>(n));
    const int passes = (stages + 1) / 2;
    BatchArrays from{a}, to{b};
    batchPass<V>(in, from, n, 0, stages % 2 == 1, st);
    int j = stages % 2 == 1 ? 1 : 2;
    for (int i = 1; i < passes - 1; ++i, j += 2) {
        batchPass<V>(from, to, n, j, false, st);
        std::swap(from, to);
    }
    batchPass<V>(from, out, n, j, false, st);
}

// The n1 × n2 points of a grid (first index fastest, `stride` points from one i2 to the next, first
// point at g): both powers of two, at least 8 each. The lines of the first dimension go four to a
// batch, one in each lane; those of the second dimension are four adjacent columns.
template <typename V>
QM_INLINE void transform2D(Complex* g, std::size_t stride, std::size_t n1, std::size_t n2, const Scratch& s,
                           const TwiddleSet& tw) {
    for (std::size_t i2 = 0; i2 < n2; i2 += 4) {
        const LinePoints rows{g + i2 * stride, stride};
        runBatch<V>(rows, rows, s.a, s.b, n1, SharedStages{&tw});
    }
    for (std::size_t i1 = 0; i1 < n1; i1 += 4) {
        const PointRuns columns{g + i1, stride};
        runBatch<V>(columns, columns, s.a, s.b, n2, SharedStages{&tw});
    }
}

// One way of running the passes: its 1-D and 2-D transforms, each built for one kind of pack.
struct PassSet {
    void (*transform1D)(Complex*, std::size_t, double, double*, double*, const TwiddleSet&);
    void (*transform2D)(Complex*, std::size_t, std::size_t, std::size_t, const Scratch&, const TwiddleSet&);
};

// The forward transform multiplies nothing (its scale is 1); the inverse one multiplies by 1/n.
template <typename V>
QM_INLINE void scaledOrNot1D(Complex* a, std::size_t n, double scale, double* cur, double* spare,
                             const TwiddleSet& tw) {
    if (scale == 1.0)
        transform1D<V, false>(a, n, scale, cur, spare, tw);
    else
        transform1D<V, true>(a, n, scale, cur, spare, tw);
}

void portable1D(Complex* a, std::size_t n, double scale, double* cur, double* spare, const TwiddleSet& tw) {
    scaledOrNot1D<Halves>(a, n, scale, cur, spare, tw);
}
void portable2D(Complex* g, std::size_t stride, std::size_t n1, std::size_t n2, const Scratch& s,
                const TwiddleSet& tw) {
    transform2D<Halves>(g, stride, n1, n2, s, tw);
}

#if QUENMOOR_FFT_X86_VECTORS
__attribute__((target("avx2"))) void avx2For1D(Complex* a, std::size_t n, double scale, double* cur,
                                               double* spare, const TwiddleSet& tw) {
    scaledOrNot1D<v4d>(a, n, scale, cur, spare, tw);
}
__attribute__((target("avx2"))) void avx2For2D(Complex* g, std::size_t stride, std::size_t n1, std::size_t n2,
                                               const Scratch& s, const TwiddleSet& tw) {
    transform2D<v4d>(g, stride, n1, n2, s, tw);
}
// The portable pack in its best form on x86 processors with AVX: the same 16-byte operations with
// three operands, so that no value is copied before an operation overwrites it.
__attribute__((target("avx"))) void portableAvx1D(Complex* a, std::size_t n, double scale, double* cur,
                                                  double* spare, const TwiddleSet& tw) {
    scaledOrNot1D<Halves>(a, n, scale, cur, spare, tw);
}
__attribute__((target("avx"))) void portableAvx2D(Complex* g, std::size_t stride, std::size_t n1,
                                                  std::size_t n2, const Scratch& s, const TwiddleSet& tw) {
    transform2D<Halves>(g, stride, n1, n2, s, tw);
}
#endif

std::atomic<FftPath> chosenPath{FftPath::Auto};

FftPath pathInUse() {
    const FftPath chosen = chosenPath.load(std::memory_order_relaxed);
    if (chosen != FftPath::Auto) return chosen;
#if QUENMOOR_FFT_X86_VECTORS
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? FftPath::Avx2 : FftPath::Baseline;
#else
    return FftPath::Portable;
#endif
}

PassSet passes() {
    switch (pathInUse()) {
#if QUENMOOR_FFT_X86_VECTORS
    case FftPath::Avx2:
        return {avx2For1D, avx2For2D};
    case FftPath::Baseline: // the portable pack is the baseline's best
        return {portable1D, portable2D};
    case FftPath::Portable:
        if (__builtin_cpu_supports("avx")) return {portableAvx1D, portableAvx2D};
        return {portable1D, portable2D};
#endif
    default:
        return {portable1D, portable2D};
    }
}

// Runs the 1-D transform of positions 1..count of a; count is a valid power of two.
void transform(std::span<Complex> a, int count, int sign) {
    if (count < 64) { // too few points for the vector passes
        if (sign > 0)
            literal::ForwardFFT(a, count);
        else
            literal::InverseFFT(a, count);
        return;
    }
    const TwiddleSet tw = twiddlesUpTo(count, sign, 0);
    Scratch& s = scratch(static_cast<std::size_t>(count), 0);
    const double scale = sign > 0 ? 1.0 : 1.0 / count;
    passes().transform1D(a.data() + 1, static_cast<std::size_t>(count), scale, s.first, s.second, tw);
}

} // namespace

bool fftPathAvailable(FftPath path) {
    switch (path) {
    case FftPath::Auto:
    case FftPath::Portable:
        return true;
#if QUENMOOR_FFT_X86_VECTORS
    case FftPath::Baseline:
        return true;
    case FftPath::Avx2:
        return __builtin_cpu_supports("avx2");
#endif
    default:
        return false;
    }
}

bool setFftPath(FftPath path) {
    if (!fftPathAvailable(path)) return false;
    chosenPath.store(path, std::memory_order_relaxed);
    return true;
}

FftPath fftPath() {
    return pathInUse();
}

bool ForwardFFT(std::span<Complex> a, double n, const MessageFn& message) {
    const int count = countOf(n);
    if (!isPowerOfTwo(count) || a.size() < static_cast<std::size_t>(count) + 1) {
        showMessage(message, kArrayDimensionMessage);
        return false;
    }
    transform(a, count, +1);
    return true;
}

bool InverseFFT(std::span<Complex> a, double n) {
    const int count = countOf(n);
    if (!isPowerOfTwo(count) || a.size() < static_cast<std::size_t>(count) + 1) return false;
    transform(a, count, -1);
    return true;
}

bool ForwardFFT2D(ComplexGrid& a, double n1, double n2, const MessageFn& message) {
    const int c1 = countOf(n1), c2 = countOf(n2);
    if (!fitsGrid(a, c1, c2)) {
        showMessage(message, kArrayDimensionMessage);
        return false;
    }
    if (c1 < 8 || c2 < 8) return literal::ForwardFFT2D(a, c1, c2, message);
    const int larger = c1 > c2 ? c1 : c2;
    const TwiddleSet tw = twiddlesUpTo(larger, +1, log2Of(larger));
    const Scratch& s = scratch(0, static_cast<std::size_t>(larger));
    const std::size_t stride = static_cast<std::size_t>(a.bound1()) + 1;
    passes().transform2D(&a(1, 1), stride, static_cast<std::size_t>(c1), static_cast<std::size_t>(c2), s, tw);
    return true;
}

void SwapQuadrants(ComplexGrid& a, double n1, double n2) {
    const int c1 = countOf(n1), c2 = countOf(n2);
    if (c1 < 0 || c2 < 0 || c1 > a.bound1() || c2 > a.bound2()) return;
    const int h1 = static_cast<int>(c1 / 2.0 + 0.1);
    const int h2 = static_cast<int>(c2 / 2.0 + 0.1);
    for (int i = 1; i <= h1; ++i)
        for (int j = 1; j <= h2; ++j) std::swap(a(i, j), a(h1 + i, h2 + j));
    for (int i = 1; i <= h1; ++i)
        for (int j = h2 + 1; j <= c2; ++j) std::swap(a(i, j), a(h1 + i, j - h2));
}

} // namespace quenmoor
