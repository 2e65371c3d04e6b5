/*
 * Combines sorted lists of half-open column runs by walking both from left to right, and makes
 * such lists from rows of bits. Nothing is allocated: the caller supplies an output array with
 * enough room. TargetsOf turns source columns into target columns and may give empty spans, which
 * a following Intersect drops.
 */
#include "engine/Spans.h"

#include <algorithm>

namespace calmora {

size_t Intersect(const RegionRun* a, size_t na, const RegionRun* b, size_t nb, RegionRun* out) {
    size_t n = 0;
    size_t i = 0;
    size_t j = 0;
    while (i < na && j < nb) {
        const int32_t lo = std::max(a[i].X0, b[j].X0);
        const int32_t hi = std::min(a[i].X1, b[j].X1);
        if (lo < hi) out[n++] = RegionRun{lo, hi, a[i].Region};
        // The span that ends first cannot meet anything later in the other list, so it is the one
        // to leave behind.
        if (a[i].X1 < b[j].X1) ++i; else ++j;
    }
    return n;
}

size_t Unite(const RegionRun* a, size_t na, const RegionRun* b, size_t nb, RegionRun* out) {
    size_t n = 0;
    size_t i = 0;
    size_t j = 0;
    while (i < na || j < nb) {
        const RegionRun& next = (j >= nb || (i < na && a[i].X0 <= b[j].X0)) ? a[i++] : b[j++];
        // Equality joins touching spans: [2, 5) and [5, 9) become [2, 9). The maximum is needed
        // because next may lie wholly inside the span already written.
        if (n > 0 && next.X0 <= out[n - 1].X1) {
            out[n - 1].X1 = std::max(out[n - 1].X1, next.X1);
        } else {
            out[n++] = next;
        }
    }
    return n;
}

bool Overlap(const RegionRun* a, size_t na, const RegionRun* b, size_t nb) {
    size_t i = 0;
    size_t j = 0;
    while (i < na && j < nb) {
        if (std::max(a[i].X0, b[j].X0) < std::min(a[i].X1, b[j].X1)) return true;
        if (a[i].X1 < b[j].X1) ++i; else ++j;
    }
    return false;
}

size_t Subtract(const RegionRun* a, size_t na, const RegionRun* b, size_t nb, RegionRun* out) {
    size_t n = 0;
    size_t j = 0;
    for (size_t i = 0; i < na; ++i) {
        while (j < nb && b[j].X1 <= a[i].X0) ++j;
        int32_t from = a[i].X0;
        // k starts at j without moving it, since one span of b may cut several of a. For [0, 10)
        // less [2, 4) and [6, 12), this writes [0, 2) and [4, 6), and from ends at 12, leaving no
        // tail.
        for (size_t k = j; k < nb && b[k].X0 < a[i].X1; ++k) {
            if (b[k].X0 > from) out[n++] = RegionRun{from, b[k].X0, a[i].Region};
            from = std::max(from, b[k].X1);
        }
        if (from < a[i].X1) out[n++] = RegionRun{from, a[i].X1, a[i].Region};
    }
    return n;
}

size_t RunsOfBits(const uint64_t* bits, size_t words, int64_t lo, int64_t hi, int32_t region, RegionRun* out) {
    size_t n = 0;
    auto run = [&](int64_t x0, int64_t x1) {
        x0 = std::max(x0, lo);
        x1 = std::min(x1, hi);
        if (x0 < x1) out[n++] = RegionRun{static_cast<int32_t>(x0), static_cast<int32_t>(x1), region};
    };
    int64_t start = -1;  // the first column of the run under way, if any
    for (size_t w = 0; w < words; ++w) {
        const uint64_t v = bits[w];
        const auto base = static_cast<int64_t>(w) * 64;
        for (unsigned at = 0; at < 64;) {
            // The next bit from `at` on that ends the state: a 0 inside a run, a 1 outside.
            const uint64_t next = (start >= 0 ? ~v : v) & (~uint64_t{0} << at);
            // The rest of the word is all in the current state. A run under way stays open into
            // the next word, so bits 60 to 69 come out as one run [60, 70).
            if (next == 0) break;
            at = static_cast<unsigned>(__builtin_ctzll(next));
            if (start >= 0) {
                run(start, base + at);
                start = -1;
            } else {
                start = base + at;
            }
        }
    }
    if (start >= 0) run(start, static_cast<int64_t>(words) * 64);
    return n;
}

size_t TargetsOf(const RegionRun* sources, size_t n, int64_t dx, int32_t width, RegionRun* out) {
    // Only columns 0..width-1 matter, so the bounds are kept near them and fit 32 bits.
    auto bound = [width](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -1, static_cast<int64_t>(width) + 1)); };
    for (size_t i = 0; i < n; ++i) {
        // A span at column 0 is opened to -1 because columns with x + dx below 0 also read column
        // 0. With width 10 and dx = -3, source [0, 5) gives [-1, 8); with dx = 3, source [7, 10)
        // gives [4, 11).
        const int32_t lo = sources[i].X0 == 0 ? -1 : bound(sources[i].X0 - dx);
        const int32_t hi = sources[i].X1 == width ? width + 1 : bound(sources[i].X1 - dx);
        out[i] = RegionRun{lo, hi, sources[i].Region};
    }
    return n;
}

}  // namespace calmora
