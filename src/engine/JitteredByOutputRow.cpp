// The jittered regions drawn output row by output row. Seen from output row t, column x of a
// jittered region r takes what row t + o(x) computes for it. Only row 0 is ever a clamped target
// (row y writes row y - o, clamped at 0): it takes the writes of every row y <= o(x), so it is
// drawn pixel by pixel in row order (CopyTopRow). Every other row t draws from rows t .. t + reach
// alone. Where rows t .. t + reach are all region r at a column, and the same-region tests pass
// there for every offset the region has, nothing else can write the pixel and no test is needed:
// the pixel is one table lookup. The rest (shores, seams between regions) is tested pixel by
// pixel, and where two regions compete for a pixel the later source row wins, as it would in row
// order. tests/engine/FastStepTest.cpp holds these frames to the per-pixel step's.
#include "engine/JitteredWater.h"
#include "engine/RowGather.h"

namespace calmora {

void JitteredWater::DrawByOutputRow(int32_t firstRow, int32_t lastRow) {
    int32_t reach = 0;
    int32_t first = in_.Height;
    int32_t last = -1;
    for (size_t r = 0; r < kRegionCount; ++r) {
        if (!hasOffsets_[r]) continue;
        reach = std::max(reach, maxOffset_[r]);
        first = std::min(first, in_.FirstRow[r]);
        last = std::max(last, in_.LastRow[r]);
    }
    first = std::max(first, firstRow);
    last = std::min(last, lastRow);
    const uint32_t* sourceBase = in_.SourceRows[0];
    uint32_t* const* outputRows = in_.OutputRows.data();
    std::array<size_t, kRegionCount> common{};
    std::array<size_t, kRegionCount> border{};
    int32_t top = std::max(0, first - reach);
    if (top == 0 && first <= last) {
        CopyTopRow(first, std::min(last, reach));
        top = 1;
    }
    for (int32_t t = top; t <= last; ++t) {
        uint32_t* out = outputRows[static_cast<size_t>(t)];
        for (int32_t r = 0; r < kRegionCount; ++r) {
            const auto i = static_cast<size_t>(r);
            common[i] = 0;
            if (!hasOffsets_[i]) continue;
            FillTaps(t, r, last);
            common[i] = CommonColumns(t, r, reach, last, scratch_[i].data());
            const int32_t* offsets = in_.ColumnOffsets[i].data();
            const int64_t* index = taps_[i].Index.data();
            const RegionRun* spans = scratch_[i].data();
            for (size_t k = 0; k < common[i]; ++k) GatherRow(out, sourceBase, offsets, index, taps_[i].Count, spans[k].X0, spans[k].X1);
        }
        // The border columns of the regions; when no two regions share one, each region's are
        // drawn in a single pass.
        bool shared = false;
        for (const bool exact : {false, true}) {
            shared = false;
            for (int32_t r = 0; r < kRegionCount; ++r) {
                const auto i = static_cast<size_t>(r);
                border[i] = hasOffsets_[i] ? BorderColumns(t, r, last, common[i], exact, scratch_[kRegionCount + i].data()) : 0;
                for (size_t j = 0; j < i && !shared; ++j) {
                    shared = Overlap(scratch_[kRegionCount + j].data(), border[j], scratch_[kRegionCount + i].data(), border[i]);
                }
            }
            if (!shared) break;
        }
        if (shared) {
            CopyBorderInRowOrder(t, reach, last, common);
        } else {
            for (int32_t r = 0; r < kRegionCount; ++r) {
                const auto i = static_cast<size_t>(r);
                CopyBorder(t, r, scratch_[kRegionCount + i].data(), border[i]);
            }
        }
    }
}

// The writes that land in row 0, from rows firstRow..lastRow (those within the offsets' reach),
// tested as the per-pixel step tests them and in its order, so that the last one that passes wins.
void JitteredWater::CopyTopRow(int32_t firstRow, int32_t lastRow) {
    const int32_t height = in_.Height;
    const int64_t maxColumn = in_.Width - 1;
    const int16_t* const* regionMap = in_.RegionMap.data();
    const int16_t* regionTop = regionMap[0];
    uint32_t* out = in_.OutputRows[0];
    for (int32_t y = firstRow; y <= lastRow; ++y) {
        const RowWaves& row = rows_[static_cast<size_t>(y)];
        for (int32_t r = 0; r < kRegionCount; ++r) {
            const auto i = static_cast<size_t>(r);
            if (!hasOffsets_[i] || (row.Regions & (1u << r)) == 0) continue;
            const int32_t* offsets = in_.ColumnOffsets[i].data();
            const auto region = static_cast<int16_t>(r);
            size_t n = 0;
            const RegionRun* runs = in_.Runs.RegionSpans(y, r, n);
            for (size_t k = 0; k < n; ++k) {
                for (int32_t x = runs[k].X0; x < runs[k].X1; ++x) {
                    const int64_t aim = static_cast<int64_t>(y) - offsets[x];
                    if (aim > 0) continue;  // a row below, drawn as its own output row
                    const auto s = static_cast<size_t>(std::clamp<int64_t>(aim + row.Dy[i], 0, height - 1));
                    const auto u = static_cast<size_t>(std::clamp<int64_t>(x + row.Dx[i], 0, maxColumn));
                    if (regionTop[u] == region && regionMap[s][u] == region) out[x] = in_.SourceRows[s][u];
                }
            }
        }
    }
}

void JitteredWater::FillTaps(int32_t t, int32_t region, int32_t lastRow) {
    const auto i = static_cast<size_t>(region);
    const int32_t width = in_.Width;
    const int32_t height = in_.Height;
    JitterTaps& taps = taps_[i];
    taps.Count = std::min(maxOffset_[i], lastRow - t) + 1;
    taps.Open = false;
    for (int32_t o = 0; o < taps.Count; ++o) {
        // Rows without the region carry no fresh values, but no column of the region reads them.
        const RowWaves& row = rows_[static_cast<size_t>(t) + static_cast<size_t>(o)];
        const auto k = static_cast<size_t>(o);
        taps.Source[k] = static_cast<int32_t>(std::clamp<int64_t>(t + row.Dy[i], 0, height - 1));
        taps.Dx[k] = row.Dx[i];
        taps.Index[k] = static_cast<int64_t>(taps.Source[k]) * width + row.Dx[i];
        taps.SourceBits[k] = regionBits_[i].data() + static_cast<size_t>(taps.Source[k]) * gateWords_;
        taps.SourcePixels[k] = in_.SourceRows[static_cast<size_t>(taps.Source[k])];
    }
}

// The columns of output row t that region r writes without tests.
size_t JitteredWater::CommonColumns(int32_t t, int32_t region, int32_t reach, int32_t lastRow, RegionRun* out) {
    const auto i = static_cast<size_t>(region);
    const WaterRuns& runs = in_.Runs;
    const int32_t width = in_.Width;
    JitterTaps& taps = taps_[i];
    if (t + reach > lastRow || taps.Count != maxOffset_[i] + 1) return 0;
    size_t nTarget = 0;
    const RegionRun* target = runs.RegionSpans(t, region, nTarget);
    if (nTarget == 0) return 0;
    // Runs of a few pixels (a ragged shore) are cheaper tested pixel by pixel than intersected.
    int64_t covered = 0;
    for (size_t k = 0; k < nTarget; ++k) covered += target[k].X1 - target[k].X0;
    if (covered < kShortRun * static_cast<int64_t>(nTarget)) return 0;
    int64_t dxMin = taps.Dx[0];
    int64_t dxMax = taps.Dx[0];
    int32_t sourceLo = taps.Source[0];
    int32_t sourceHi = taps.Source[0];
    for (size_t k = 1; k < static_cast<size_t>(taps.Count); ++k) {
        dxMin = std::min(dxMin, taps.Dx[k]);
        dxMax = std::max(dxMax, taps.Dx[k]);
        sourceLo = std::min(sourceLo, taps.Source[k]);
        sourceHi = std::max(sourceHi, taps.Source[k]);
    }
    // Columns whose source column would be clamped at an edge are left to the tested path.
    const int64_t lo = std::max<int64_t>(0, -dxMin);
    const int64_t hi = std::min<int64_t>(width, width - dxMax);
    // Open water: one run, the same in every row that is read or written.
    if (nTarget == 1 && runs.RowsAlike(region, std::min(t, sourceLo), std::max(t + reach, sourceHi))) {
        taps.Open = true;
        taps.OpenX0 = target->X0;
        taps.OpenX1 = target->X1;
        const int64_t x0 = std::max({lo, static_cast<int64_t>(target->X0), target->X0 - dxMin});
        const int64_t x1 = std::min({hi, static_cast<int64_t>(target->X1), target->X1 - dxMax});
        if (x0 >= x1) return 0;
        out[0] = RegionRun{static_cast<int32_t>(x0), static_cast<int32_t>(x1), region};
        return 1;
    }
    if (lo >= hi) return 0;
    // A shore that moves from row to row, one run per row: the intersections are of single spans.
    if (nTarget == 1) {
        RegionRun common{static_cast<int32_t>(std::max<int64_t>(lo, target->X0)), static_cast<int32_t>(std::min<int64_t>(hi, target->X1)), region};
        bool single = true;
        for (int32_t o = 1; o <= reach && single && common.X0 < common.X1; ++o) {
            size_t m = 0;
            const RegionRun* run = runs.RegionSpans(t + o, region, m);
            if (m == 0) return 0;
            single = m == 1;
            common.X0 = std::max(common.X0, run->X0);
            common.X1 = std::min(common.X1, run->X1);
        }
        for (size_t k = 0; k < static_cast<size_t>(taps.Count) && single && common.X0 < common.X1; ++k) {
            size_t m = 0;
            const RegionRun* run = runs.RegionSpans(taps.Source[k], region, m);
            if (m == 0) return 0;
            single = m == 1;
            // The source columns that lie in the region in both rows, seen from the target row.
            const int32_t both0 = std::max(target->X0, run->X0);
            const int32_t both1 = std::min(target->X1, run->X1);
            if (both0 >= both1) return 0;
            const int64_t dx = taps.Dx[k];
            common.X0 = static_cast<int32_t>(std::max<int64_t>(common.X0, both0 == 0 ? -1 : both0 - dx));
            common.X1 = static_cast<int32_t>(std::min<int64_t>(common.X1, both1 == width ? width + 1 : both1 - dx));
        }
        if (common.X0 >= common.X1) return 0;
        if (single) {
            out[0] = common;
            return 1;
        }
    }
    // Ragged rows (a reedy shore) are worked out on the region's bits, 64 columns a word. Column x
    // is common when every row that could write here is region r at x (so no other region
    // competes) and, for every tap, the region holds the tap's source column x + Dx in row t and
    // in the tap's source row: the tests of the per-pixel frame, whichever tap the column has.
    const size_t words = gateWords_;
    const uint64_t* bits = regionBits_[i].data();
    auto row = [&](int32_t y) { return bits + static_cast<size_t>(y) * words; };
    const uint64_t* rowT = row(t);
    uint64_t* common = bitScratch_.data();
    std::copy(rowT, rowT + words, common);
    for (int32_t o = 1; o <= reach; ++o) {
        const uint64_t* more = row(t + o);
        for (size_t w = 0; w < words; ++w) common[w] &= more[w];
    }
    for (size_t k = 0; k < static_cast<size_t>(taps.Count); ++k) {
        bool seen = false;  // neighbouring taps often share source row and shift
        for (size_t j = 0; j < k && !seen; ++j) seen = taps.Source[j] == taps.Source[k] && taps.Dx[j] == taps.Dx[k];
        if (seen) continue;
        // Bit x of the columns shifted by Dx is bit x + Dx of both rows: word w takes the high
        // part of word w + q and the low part of word w + q + 1 (words outside are 0).
        const uint64_t* source = row(taps.Source[k]);
        auto both = [&](int64_t w) { return w >= 0 && w < static_cast<int64_t>(words) ? rowT[w] & source[w] : 0; };
        const int64_t dx = taps.Dx[k];
        const int64_t q = dx >= 0 ? dx / 64 : -((63 - dx) / 64);  // rounded down
        const auto r = static_cast<unsigned>(dx - q * 64);
        for (size_t w = 0; w < words; ++w) {
            const int64_t at = static_cast<int64_t>(w) + q;
            common[w] &= r == 0 ? both(at) : (both(at) >> r) | (both(at + 1) << (64 - r));
        }
    }
    // Columns whose source column would be clamped at an edge were left out above already.
    return RunsOfBits(common, words, lo, hi, region, out);
}

// The columns of output row t that region r may write, less those it writes without tests. Not
// `exact`, the columns between the leftmost and the rightmost run of the rows that write here:
// the gaps between runs cost a test each, which is cheaper than uniting ragged rows.
size_t JitteredWater::BorderColumns(int32_t t, int32_t region, int32_t lastRow, size_t nCommon, bool exact, RegionRun* out) {
    const auto i = static_cast<size_t>(region);
    const WaterRuns& runsOf = in_.Runs;
    const int32_t count = taps_[i].Count;
    if (count <= 0) return 0;
    size_t n = 0;
    const RegionRun* runs = runsOf.RegionSpans(t, region, n);
    const RegionRun* all = runs;
    RegionRun hull{in_.Width, 0, region};
    if (runsOf.RowsAlike(region, t, std::min(lastRow, t + count - 1))) {
        // the runs of row t are those of every row
    } else if (!exact) {
        for (int32_t o = 0; o < count; ++o) {
            size_t m = 0;
            const RegionRun* more = runsOf.RegionSpans(t + o, region, m);
            if (m == 0) continue;
            hull.X0 = std::min(hull.X0, more[0].X0);
            hull.X1 = std::max(hull.X1, more[m - 1].X1);
        }
        all = &hull;
        n = hull.X0 < hull.X1 ? 1 : 0;
    } else {
        RegionRun* a = scratch_[8].data();
        RegionRun* b = scratch_[9].data();
        std::copy(runs, runs + n, a);
        for (int32_t o = 1; o < count; ++o) {
            size_t m = 0;
            const RegionRun* more = runsOf.RegionSpans(t + o, region, m);
            n = Unite(a, n, more, m, b);
            std::swap(a, b);
        }
        all = a;
    }
    return Subtract(all, n, scratch_[i].data(), nCommon, out);
}

// Tests each column as the per-pixel frame would, for the one row t + o(x) that writes it.
void JitteredWater::CopyBorder(int32_t t, int32_t region, const RegionRun* spans, size_t n) {
    if (n == 0) return;  // also every region without offsets, which has no gate
    const auto i = static_cast<size_t>(region);
    const int32_t width = in_.Width;
    const JitterTaps& taps = taps_[i];
    const int32_t* offsets = in_.ColumnOffsets[i].data();
    uint32_t* out = in_.OutputRows[static_cast<size_t>(t)];
    const int64_t maxColumn = width - 1;
    if (taps.Open) {
        // Every row is the one run: the tests come down to the source column lying in it.
        for (size_t k = 0; k < n; ++k) {
            for (int32_t x = spans[k].X0; x < spans[k].X1; ++x) {
                const auto o = static_cast<size_t>(offsets[x]);
                const int64_t u = std::clamp<int64_t>(x + taps.Dx[o], 0, maxColumn);
                const uint32_t* src = taps.SourcePixels[o];
                out[x] = u >= taps.OpenX0 && u < taps.OpenX1 ? src[u] : out[x];
            }
        }
        return;
    }
    const int32_t count = taps.Count;
    const uint64_t* gate = gateBits_[i].data() + static_cast<size_t>(t) * gateWords_;
    const uint64_t* regionT = regionBits_[i].data() + static_cast<size_t>(t) * gateWords_;
    auto has = [](const uint64_t* bits, size_t u) { return ((bits[u >> 6] >> (u & 63)) & 1) != 0; };
    for (size_t k = 0; k < n; ++k) {
        const int32_t x0 = std::max(spans[k].X0, 0);
        const int32_t x1 = std::min(spans[k].X1, width);
        if (x0 >= x1) continue;
        // Only the columns whose writing row is the region are visited.
        for (int32_t word = x0 >> 6; word <= (x1 - 1) >> 6; ++word) {
            uint64_t bits = gate[word];
            if (word == x0 >> 6) bits &= ~uint64_t{0} << (x0 & 63);
            if (word == (x1 - 1) >> 6) bits &= ~uint64_t{0} >> (63 - ((x1 - 1) & 63));
            while (bits != 0) {
                const int32_t x = word * 64 + __builtin_ctzll(bits);
                bits &= bits - 1;
                const int32_t o = offsets[x];
                if (o >= count) continue;  // cannot happen: row t + o holds the region
                const auto tap = static_cast<size_t>(o);
                const auto u = static_cast<size_t>(std::clamp<int64_t>(x + taps.Dx[tap], 0, maxColumn));
                if (has(regionT, u) && has(taps.SourceBits[tap], u)) out[x] = taps.SourcePixels[tap][u];
            }
        }
    }
}

// Where regions share border columns, the rows t .. t + reach are gone through in order, so that
// a pixel ends with what the last of them wrote.
void JitteredWater::CopyBorderInRowOrder(int32_t t, int32_t reach, int32_t lastRow, const std::array<size_t, kRegionCount>& nCommon) {
    RegionRun* rest = scratch_[8].data();
    for (int32_t o = 0; o <= reach && t + o <= lastRow; ++o) {
        const int32_t y = t + o;
        for (int32_t r = 0; r < kRegionCount; ++r) {
            const auto i = static_cast<size_t>(r);
            if (!hasOffsets_[i] || o > maxOffset_[i]) continue;
            size_t n = 0;
            const RegionRun* runs = in_.Runs.RegionSpans(y, r, n);
            n = Subtract(runs, n, scratch_[i].data(), nCommon[i], rest);
            const int32_t* offsets = in_.ColumnOffsets[i].data();
            for (size_t k = 0; k < n; ++k) {
                for (int32_t x = rest[k].X0; x < rest[k].X1; ++x) {
                    if (offsets[x] != o) continue;
                    const RegionRun one{x, x + 1, r};
                    CopyBorder(t, r, &one, 1);
                }
            }
        }
    }
}

}  // namespace calmora
