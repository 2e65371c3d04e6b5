/*
 * Turns the region map into runs of equal region per row and copies displaced water by those runs.
 * Build must come first: it fills flat lists with row start indexes, once for all regions together
 * and once for each alone, and sizes the working lists. CopySpans finds its target columns by span
 * arithmetic and writes them to the output row. It uses both_ and targets_ as shared scratch, so
 * two calls on one object may not overlap in time.
 */
#include "engine/WaterRuns.h"

#include <algorithm>
#include <cstring>

namespace calmora {

void WaterRuns::Build(const int16_t* const* regionMap, int32_t width, int32_t height) {
    width_ = width;
    const auto rows = static_cast<size_t>(height);
    runs_.clear();
    // The extra entry lets the last row find its end at y + 1 like any other.
    rowStart_.assign(rows + 1, 0);
    for (size_t y = 0; y < rows; ++y) {
        rowStart_[y] = static_cast<uint32_t>(runs_.size());
        const int16_t* row = regionMap[y];
        for (int32_t x = 0; x < width; ++x) {
            const int32_t r = row[x];
            if (r < 0) continue;
            // The size test keeps a run from growing out of the previous row: if that row ended
            // with [0, 3) and this one starts at column 3 in the same region, the other two tests
            // would pass.
            if (runs_.size() > rowStart_[y] && runs_.back().Region == r && runs_.back().X1 == x) {
                runs_.back().X1 = x + 1;
            } else {
                runs_.push_back(RegionRun{x, x + 1, r});
            }
        }
    }
    rowStart_[rows] = static_cast<uint32_t>(runs_.size());
    for (size_t r = 0; r < kRegionCount; ++r) {
        regionRuns_[r].clear();
        regionRowStart_[r].assign(rows + 1, 0);
    }
    for (size_t y = 0; y < rows; ++y) {
        for (size_t r = 0; r < kRegionCount; ++r) regionRowStart_[r][y] = static_cast<uint32_t>(regionRuns_[r].size());
        for (uint32_t i = rowStart_[y]; i < rowStart_[y + 1]; ++i) regionRuns_[static_cast<size_t>(runs_[i].Region)].push_back(runs_[i]);
    }
    for (size_t r = 0; r < kRegionCount; ++r) {
        std::vector<uint32_t>& start = regionRowStart_[r];
        start[rows] = static_cast<uint32_t>(regionRuns_[r].size());
        const RegionRun* runs = regionRuns_[r].data();
        sameUntil_[r].assign(rows, 0);
        // Goes from the bottom up because a row takes over the answer of the row below. If rows 0
        // to 2 are alike and row 3 differs, the result is {2, 2, 2, 3}.
        for (int32_t y = height - 1; y >= 0; --y) {
            const auto i = static_cast<size_t>(y);
            const bool alike = y + 1 < height && start[i + 1] - start[i] == start[i + 2] - start[i + 1] &&
                               std::equal(runs + start[i], runs + start[i + 1], runs + start[i + 1], [](const RegionRun& a, const RegionRun& b) {
                                   return a.X0 == b.X0 && a.X1 == b.X1;
                               });
            sameUntil_[r][i] = alike ? sameUntil_[r][i + 1] : y;
        }
    }
    // Disjoint, non-empty runs within a row number at most width, so these lists cannot overflow.
    both_.assign(static_cast<size_t>(width) + 2, RegionRun{});
    targets_.assign(static_cast<size_t>(width) + 2, RegionRun{});
}

void WaterRuns::CopySpans(int32_t y, int32_t region, int32_t s, int64_t dx, const uint32_t* src, uint32_t* out) {
    RegionRun* both = both_.data();
    RegionRun* targets = targets_.data();
    size_t nRow = 0;
    size_t nSrc = 0;
    const RegionRun* rowSpans = RegionSpans(y, region, nRow);
    const RegionRun* srcSpans = RegionSpans(s, region, nSrc);
    const size_t nBoth = Intersect(rowSpans, nRow, srcSpans, nSrc, both);
    TargetsOf(both, nBoth, dx, width_, both);
    // The target column must itself be the region in row y. This also cuts off the margins at -1
    // and width + 1, so the writes below stay inside the row.
    const size_t nTargets = Intersect(rowSpans, nRow, both, nBoth, targets);

    const int64_t width = width_;
    for (size_t i = 0; i < nTargets; ++i) {
        const int64_t x0 = targets[i].X0;
        const int64_t x1 = targets[i].X1;
        // Left part: source column clamped to 0; right part: clamped to width - 1.
        const int64_t leftEnd = std::min(x1, -dx);
        // With width 10 and target [0, 10), dx = -3 fills columns 0 to 2 from src[0] and copies
        // the rest; dx = 3 copies columns 0 to 6 and fills 7 to 9 from src[9].
        int64_t x = x0;
        if (x < leftEnd) {
            std::fill(out + x, out + leftEnd, src[0]);
            x = leftEnd;
        }
        const int64_t midEnd = std::min(x1, width - dx);
        if (x < midEnd) {
            std::memcpy(out + x, src + x + dx, static_cast<size_t>(midEnd - x) * sizeof(uint32_t));
            x = midEnd;
        }
        if (x < x1) std::fill(out + x, out + x1, src[width - 1]);
    }
}

}  // namespace calmora
