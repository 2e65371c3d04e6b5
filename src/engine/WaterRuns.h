// The water of every row as runs of one region, and the row copy built on them. A column x of
// region r in row y is written, without column offsets, from the source row clamp(y + Dy) at
// column u = clamp(x + Dx) when u is region r both in row y and in the source row: those tests of
// the per-pixel step are span intersections here, and the pixels are copied a run at a time.
// tests/engine/FastStepTest.cpp holds the frames to the per-pixel step's (UseReferenceStep).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/Spans.h"
#include "scene/uCommonConst.h"

namespace calmora {

class WaterRuns {
public:
    // Builds the lists from `height` rows of `width` regions each (0..3, or -1 for no water).
    void Build(const int16_t* const* regionMap, int32_t width, int32_t height);

    // The runs of row y, every region, left to right.
    const RegionRun* Row(int32_t y, size_t& n) const {
        const uint32_t first = rowStart_[static_cast<size_t>(y)];
        n = rowStart_[static_cast<size_t>(y) + 1] - first;
        return runs_.data() + first;
    }
    // The runs of `region` alone in row y.
    const RegionRun* RegionSpans(int32_t y, int32_t region, size_t& n) const {
        const std::vector<uint32_t>& start = regionRowStart_[static_cast<size_t>(region)];
        const uint32_t first = start[static_cast<size_t>(y)];
        n = start[static_cast<size_t>(y) + 1] - first;
        return regionRuns_[static_cast<size_t>(region)].data() + first;
    }
    // Rows from..to (within the picture) hold the same runs of `region`.
    bool RowsAlike(int32_t region, int32_t from, int32_t to) const {
        return sameUntil_[static_cast<size_t>(region)][static_cast<size_t>(from)] >= to;
    }

    // Writes the columns of `region` in row y of `out` from source row s (`src`, the clamped
    // row y + Dy) shifted by dx, where the tests above pass.
    void CopySpans(int32_t y, int32_t region, int32_t s, int64_t dx, const uint32_t* src, uint32_t* out);

private:
    int32_t width_ = 0;
    // Row y owns runs_[rowStart_[y] .. rowStart_[y + 1]).
    std::vector<RegionRun> runs_;
    std::vector<uint32_t> rowStart_;
    // Runs of each region alone: row y of region r owns regionRuns_[r][regionRowStart_[r][y] .. [y + 1]).
    std::array<std::vector<RegionRun>, kRegionCount> regionRuns_;
    std::array<std::vector<uint32_t>, kRegionCount> regionRowStart_;
    // Per region and row y, the last row down to which every row holds the same runs as row y.
    std::array<std::vector<int32_t>, kRegionCount> sameUntil_;
    // Span lists of one row for CopySpans, sized by Build so that a frame allocates nothing.
    std::vector<RegionRun> both_;
    std::vector<RegionRun> targets_;
};

}  // namespace calmora
