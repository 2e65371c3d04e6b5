// Arithmetic on the water runs of one row. A list of spans is sorted by X0, its spans disjoint and
// not empty; every function writing a list returns how many spans it wrote. The fast frame turns
// the per-pixel frame's "is this column the region in that row" tests into these operations, so
// they decide which pixels it writes: tests/engine/SpansTest.cpp checks them against hand-worked
// tables, tests/engine/FastStepTest.cpp the frames they produce against the per-pixel step.
#pragma once
#include <cstddef>
#include <cstdint>

namespace calmora {

// A run of pixels of one water region within a row, [X0, X1).
struct RegionRun {
    int32_t X0;
    int32_t X1;
    int32_t Region;
};

// The columns of both lists; the spans keep the region of `a`. `out` may not be `a` or `b`.
size_t Intersect(const RegionRun* a, size_t na, const RegionRun* b, size_t nb, RegionRun* out);
// The columns of either list; touching spans merge. `out` may not be `a` or `b`.
size_t Unite(const RegionRun* a, size_t na, const RegionRun* b, size_t nb, RegionRun* out);
// Whether the lists share a column.
bool Overlap(const RegionRun* a, size_t na, const RegionRun* b, size_t nb);
// The spans of `a` with the columns of `b` taken out. `out` may not be `a` or `b`.
size_t Subtract(const RegionRun* a, size_t na, const RegionRun* b, size_t nb, RegionRun* out);
// The runs of set bits of a row (bit x of word x / 64) within columns [lo, hi), as spans of
// `region`.
size_t RunsOfBits(const uint64_t* bits, size_t words, int64_t lo, int64_t hi, int32_t region, RegionRun* out);
// The target columns x of a row `width` wide whose clamped source column clamp(x + dx, 0,
// width - 1) lies in one of `sources`. A span touching an edge also takes the columns clamped
// onto it; bounds stay within [-1, width + 1]. One span out per span in: `out` may be `sources`.
size_t TargetsOf(const RegionRun* sources, size_t n, int64_t dx, int32_t width, RegionRun* out);

}  // namespace calmora
