/*
 * Computes one- and two-dimensional complex Fourier transforms in the literal radix-2 form that
 * the fast transforms are checked against. The public entry points copy 1-based Complex data into
 * a 1-based interleaved real work array, run FourierCore or FourierCore2D in place, then copy the
 * results back. Each core first permutes the data into bit-reversed order and then runs the
 * butterfly stages.
 */
#include "fft_reference.h"

#include <utility>
#include <vector>

namespace quenmoor {

using fft_detail::countOf;
using fft_detail::fitsGrid;
using fft_detail::isPowerOfTwo;
using fft_detail::kTwoPi15;

// data[1..2n] holds n complex values with re and im interleaved, and data[0] is never touched. The
// value n must be a power of two, which every caller checks. With sign +1 the transform is
// forward; with -1 it is inverse and unscaled.
void FourierCore(double* data, int n, int sign) {
    const int nn = 2 * n;
    int t = 1;
    // t is the 1-based real position of the bit-reversed index of element (p-1)/2, and swapping
    // only when t > p exchanges each pair once. For n=4, element 1 (p=3) meets t=5 and trades with
    // element 2, while elements 0 and 3 stay put.
    for (int p = 1; p < nn; p += 2) {
        if (t > p) {
            std::swap(data[t], data[p]);
            std::swap(data[t + 1], data[p + 1]);
        }
        // Incrementing the reversed index clears its high set bits from h downwards and then sets
        // the first clear one.
        int h = n;
        while (h >= 2 && t > h) {
            t -= h;
            h /= 2;
        }
        t += h;
    }
    int span = 2;
    while (span < nn) {
        const int step = 2 * span;
        // The stage with span reals merges transforms of span/2 points, so the first stage
        // (span=2) has theta = ±π.
        const double theta = kTwoPi15 / (span * sign);
        const double s = std::sin(theta / 2);
        // alpha is cos θ − 1 and beta is sin θ, so each update multiplies w by e^{iθ} without
        // calling sin or cos per twiddle. The rounding of this recurrence is part of the bits the
        // fast transforms must reproduce.
        const double alpha = -2 * s * s;
        const double beta = std::sin(theta);
        double wr = 1.0, wi = 0.0;
        for (int q = 1; q < span; q += 2) {
            for (int p = q; p <= nn; p += step) {
                // r is the odd half's partner span reals on. Its twiddled value is subtracted into
                // r and added into p.
                const int r = p + span;
                const double tr = wr * data[r] - wi * data[r + 1];
                const double ti = wr * data[r + 1] + wi * data[r];
                data[r] = data[p] - tr;
                data[r + 1] = data[p + 1] - ti;
                data[p] += tr;
                data[p + 1] += ti;
            }
            const double oldWr = wr;
            wr = wr + (wr * alpha - wi * beta);
            wi = wi + (wi * alpha + oldWr * beta);
        }
        span = step;
    }
}

// Index n1 varies fastest: element (i1,i2) sits at 2((i2−1)·n1+i1−1)+1. The n1 lines are
// transformed first, then the n2 lines, with every line of a dimension handled in one pass.
void FourierCore2D(double* data, int n1, int n2, int sign) {
    const int dims[2] = {n1, n2};
    const int total = n1 * n2;
    int nprev = 1;
    for (int n : dims) {
        // For n1, nprev=1, u=2 and nrem=n2. For n2, nprev=n1 and nrem=1, so the points of a
        // second-dimension line lie n1 complex values apart.
        const int nrem = total / (n * nprev);
        const int u = 2 * nprev;   // reals between neighbouring points of a line
        const int lineEnd = u * n; // reals spanned by one line
        const int all = lineEnd * nrem;
        // Bit reversal of every line.
        int rev = 1;
        for (int i2 = 1; i2 <= lineEnd; i2 += u) {
            if (i2 < rev) {
                for (int i1 = i2; i1 <= i2 + u - 2; i1 += 2) {
                    for (int i3 = i1; i3 <= all; i3 += lineEnd) {
                        const int i3rev = rev + i3 - i2;
                        std::swap(data[i3], data[i3rev]);
                        std::swap(data[i3 + 1], data[i3rev + 1]);
                    }
                }
            }
            int bit = lineEnd / 2;
            while (bit >= u && rev > bit) {
                rev -= bit;
                bit /= 2;
            }
            rev += bit;
        }
        // Butterfly stages; the lines of this dimension share each stage's twiddle recurrence.
        int span = u;
        while (span < lineEnd) {
            const int step = 2 * span;
            // step/u is the number of points being merged, so span=u again gives ±π, as in
            // FourierCore.
            const double theta = sign * kTwoPi15 / (step / u);
            const double s = std::sin(theta / 2);
            const double alpha = -2 * s * s;
            const double beta = std::sin(theta);
            double wr = 1.0, wi = 0.0;
            for (int i3 = 1; i3 <= span; i3 += u) {
                for (int i1 = i3; i1 <= i3 + u - 2; i1 += 2) {
                    for (int p = i1; p <= all; p += step) {
                        const int r = p + span;
                        const double tr = wr * data[r] - wi * data[r + 1];
                        const double ti = wr * data[r + 1] + wi * data[r];
                        data[r] = data[p] - tr;
                        data[r + 1] = data[p + 1] - ti;
                        data[p] += tr;
                        data[p + 1] += ti;
                    }
                }
                const double oldWr = wr;
                wr = wr + (wr * alpha - wi * beta);
                wi = wi + (wi * alpha + oldWr * beta);
            }
            span = step;
        }
        nprev *= n;
    }
}

namespace literal {

// Only a[1..count] is used, which is why a needs count+1 entries. A count that is not a power of
// two, or is outside the int range, shows the dimension message and leaves a unchanged.
bool ForwardFFT(std::span<Complex> a, double n, const MessageFn& message) {
    const int count = countOf(n);
    if (!isPowerOfTwo(count) || a.size() < static_cast<std::size_t>(count) + 1) {
        showMessage(message, kArrayDimensionMessage);
        return false;
    }
    std::vector<double> work(2 * static_cast<std::size_t>(count) + 1);
    for (int k = 1; k <= count; ++k) {
        work[2 * k - 1] = a[k].re;
        work[2 * k] = a[k].im;
    }
    FourierCore(work.data(), count, +1);
    for (int k = 1; k <= count; ++k) a[k] = {work[2 * k - 1], work[2 * k]};
    return true;
}

bool ForwardFFT2D(ComplexGrid& a, double n1, double n2, const MessageFn& message) {
    const int c1 = countOf(n1), c2 = countOf(n2);
    if (!fitsGrid(a, c1, c2)) {
        showMessage(message, kArrayDimensionMessage);
        return false;
    }
    std::vector<double> work(2 * static_cast<std::size_t>(c1) * c2 + 1);
    for (int i2 = 1; i2 <= c2; ++i2)
        for (int i1 = 1; i1 <= c1; ++i1) {
            const std::size_t at = 2 * (static_cast<std::size_t>(i2 - 1) * c1 + (i1 - 1)) + 1;
            work[at] = a(i1, i2).re;
            work[at + 1] = a(i1, i2).im;
        }
    FourierCore2D(work.data(), c1, c2, +1);
    for (int i2 = 1; i2 <= c2; ++i2)
        for (int i1 = 1; i1 <= c1; ++i1) {
            const std::size_t at = 2 * (static_cast<std::size_t>(i2 - 1) * c1 + (i1 - 1)) + 1;
            a(i1, i2) = {work[at], work[at + 1]};
        }
    return true;
}

// A bad count fails silently here. Each result is divided by count, so ForwardFFT followed by
// InverseFFT returns the input up to rounding.
bool InverseFFT(std::span<Complex> a, double n) {
    const int count = countOf(n);
    if (!isPowerOfTwo(count) || a.size() < static_cast<std::size_t>(count) + 1) return false;
    std::vector<double> work(2 * static_cast<std::size_t>(count) + 1);
    for (int k = 1; k <= count; ++k) {
        work[2 * k - 1] = a[k].re;
        work[2 * k] = a[k].im;
    }
    FourierCore(work.data(), count, -1);
    for (int k = 1; k <= count; ++k) a[k] = {work[2 * k - 1] / count, work[2 * k] / count};
    return true;
}

} // namespace literal

} // namespace quenmoor
