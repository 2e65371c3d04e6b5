// The span arithmetic of the fast frame, case by case against lists worked out by hand: empty
// lists, spans that only touch (they share no column), spans nested in others, and runs of bits
// across and at the ends of words.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Spans.h"

namespace calmora {
namespace {

using Columns = std::vector<std::pair<int32_t, int32_t>>;

// Builds runs from half-open column pairs: X1 is the first column after the run, so {0, 3} covers
// columns 0, 1 and 2.
std::vector<RegionRun> Runs(const Columns& columns, int32_t region) {
    std::vector<RegionRun> runs;
    for (const auto& [x0, x1] : columns) runs.push_back(RegionRun{x0, x1, region});
    return runs;
}

// Reads only the first n runs, because the output buffers are larger than the result and the rest
// holds filler.
Columns ColumnsOf(const std::vector<RegionRun>& runs, size_t n) {
    Columns columns;
    for (size_t i = 0; i < n; ++i) columns.emplace_back(runs[i].X0, runs[i].X1);
    return columns;
}

// The lists in A, B and Want are sorted from left to right, and the runs within a list share no
// column.
struct BinaryCase {
    std::string Name;
    Columns A;
    Columns B;
    Columns Want;
};

using Binary = size_t (*)(const RegionRun*, size_t, const RegionRun*, size_t, RegionRun*);

// Runs `op` on every case; with `regionOfA`, the spans written must keep the region of `a`.
void Check(Binary op, bool regionOfA, const std::vector<BinaryCase>& cases) {
    for (const BinaryCase& c : cases) {
        // The two inputs get different regions, so a result that took its region from b is
        // noticed.
        const std::vector<RegionRun> a = Runs(c.A, 2);
        const std::vector<RegionRun> b = Runs(c.B, 3);
        // Intersecting, uniting or subtracting such lists yields at most a.size() + b.size() runs,
        // so the buffer is large enough. The filler -7 occurs in no expected list, so a run
        // counted but not written fails the comparison.
        std::vector<RegionRun> out(a.size() + b.size() + 1, RegionRun{-7, -7, -7});
        const size_t n = op(a.data(), a.size(), b.data(), b.size(), out.data());
        EXPECT_EQ(ColumnsOf(out, n), c.Want) << c.Name;
        for (size_t i = 0; i < n && regionOfA; ++i) EXPECT_EQ(out[i].Region, 2) << c.Name;
    }
}

TEST(Spans, Intersect) {
    // In "staggered", {5, 9} meets both runs of b and gives {5, 6} and {8, 9}, so a run of a may
    // not be dropped after its first match.
    Check(Intersect, true, {
        {"both empty", {}, {}, {}},
        {"a empty", {}, {{0, 5}}, {}},
        {"b empty", {{0, 5}}, {}, {}},
        {"apart", {{0, 3}}, {{5, 8}}, {}},
        {"touching", {{0, 3}}, {{3, 6}}, {}},
        {"b nested in a", {{0, 10}}, {{2, 4}, {6, 8}}, {{2, 4}, {6, 8}}},
        {"a nested in b", {{2, 4}}, {{0, 10}}, {{2, 4}}},
        {"one span over two", {{0, 4}, {6, 10}}, {{2, 8}}, {{2, 4}, {6, 8}}},
        {"staggered", {{0, 3}, {5, 9}, {12, 14}}, {{1, 6}, {8, 13}}, {{1, 3}, {5, 6}, {8, 9}, {12, 13}}},
        {"equal", {{1, 4}, {7, 9}}, {{1, 4}, {7, 9}}, {{1, 4}, {7, 9}}},
    });
}

TEST(Spans, Unite) {
    // The region is not checked, since a united span can come from both lists. Spans that touch
    // must come out as one: in "bridge", {2, 6} joins {0, 3} and {5, 8} into {0, 8}, while
    // "interleaved" stays in three pieces because columns 2, 4 and 5 are uncovered.
    Check(Unite, false, {
        {"both empty", {}, {}, {}},
        {"a empty", {}, {{1, 3}}, {{1, 3}}},
        {"b empty", {{1, 3}, {5, 6}}, {}, {{1, 3}, {5, 6}}},
        {"touching merge", {{0, 3}}, {{3, 6}}, {{0, 6}}},
        {"nested", {{0, 10}}, {{2, 4}}, {{0, 10}}},
        {"interleaved", {{0, 2}, {6, 8}}, {{3, 4}}, {{0, 2}, {3, 4}, {6, 8}}},
        {"bridge", {{0, 3}, {5, 8}}, {{2, 6}}, {{0, 8}}},
        {"b first", {{5, 8}}, {{0, 1}, {2, 3}}, {{0, 1}, {2, 3}, {5, 8}}},
    });
}

TEST(Spans, Subtract) {
    // In "several", {8, 14} cuts the end of {0, 10} and also the start of {12, 20}, so one run of
    // b has to count for two runs of a.
    Check(Subtract, true, {
        {"a empty", {}, {{0, 5}}, {}},
        {"b empty", {{0, 5}}, {}, {{0, 5}}},
        {"hole", {{0, 10}}, {{3, 5}}, {{0, 3}, {5, 10}}},
        {"touching", {{0, 3}}, {{3, 6}}, {{0, 3}}},
        {"covered", {{2, 4}}, {{0, 10}}, {}},
        {"equal", {{2, 4}}, {{2, 4}}, {}},
        {"ends cut", {{2, 8}}, {{0, 3}, {7, 9}}, {{3, 7}}},
        {"several", {{0, 10}, {12, 20}}, {{2, 4}, {8, 14}, {19, 25}}, {{0, 2}, {4, 8}, {14, 19}}},
    });
}

TEST(Spans, Overlap) {
    struct Case {
        std::string Name;
        Columns A;
        Columns B;
        bool Want;
    };
    // "touching both sides" fits {3, 6} exactly into a gap without sharing a column. In "late" the
    // first runs miss each other and only column 11 is common, so the search must go on past the
    // first pair.
    const std::vector<Case> cases = {
        {"both empty", {}, {}, false},
        {"a empty", {}, {{0, 5}}, false},
        {"apart", {{0, 3}}, {{5, 8}}, false},
        {"touching", {{0, 3}}, {{3, 6}}, false},
        {"touching both sides", {{0, 3}, {6, 9}}, {{3, 6}}, false},
        {"nested", {{0, 10}}, {{4, 5}}, true},
        {"late", {{0, 2}, {10, 12}}, {{4, 6}, {11, 15}}, true},
    };
    for (const Case& c : cases) {
        const std::vector<RegionRun> a = Runs(c.A, 0);
        const std::vector<RegionRun> b = Runs(c.B, 1);
        EXPECT_EQ(Overlap(a.data(), a.size(), b.data(), b.size()), c.Want) << c.Name;
        // The answer may not depend on which list comes first.
        EXPECT_EQ(Overlap(b.data(), b.size(), a.data(), a.size()), c.Want) << c.Name << " (swapped)";
    }
}

TEST(Spans, RunsOfBits) {
    struct Case {
        std::string Name;
        std::vector<uint64_t> Bits;
        int64_t Lo;
        int64_t Hi;
        Columns Want;
    };
    const uint64_t all = ~uint64_t{0};
    // Bit i of word w is column 64 * w + i, counted from the lowest bit, so 0b1011 gives {0, 2}
    // and {3, 4}. A run carries on over a word border: the top four bits of word 0 and the low
    // four of word 1 make {60, 68}. Lo is included and Hi is not, and a run crossing either is cut
    // there, as 0x3FF from column 5 gives {5, 10}.
    const std::vector<Case> cases = {
        {"no words", {}, 0, 0, {}},
        {"no bits", {0, 0}, 0, 128, {}},
        {"first bits", {0b111}, 0, 64, {{0, 3}}},
        {"two runs in a word", {0b1011}, 0, 64, {{0, 2}, {3, 4}}},
        {"across words", {uint64_t{0xF} << 60, 0xF}, 0, 128, {{60, 68}}},
        {"to the last bit", {0, all}, 0, 128, {{64, 128}}},
        {"cut by hi", {0, all}, 0, 100, {{64, 100}}},
        {"cut by lo", {0x3FF}, 5, 64, {{5, 10}}},
        {"outside lo..hi", {0b11, uint64_t{1} << 63}, 5, 100, {}},
        {"whole row", {all, all, all}, 0, 150, {{0, 150}}},
        {"isolated bits", {(uint64_t{1} << 63) | 1, 1}, 0, 128, {{0, 1}, {63, 65}}},
    };
    for (const Case& c : cases) {
        // Alternating bits make the most runs, 32 in a word of 64, and the extra element leaves
        // room even when there are no words.
        std::vector<RegionRun> out(c.Bits.size() * 32 + 1);
        const size_t n = RunsOfBits(c.Bits.data(), c.Bits.size(), c.Lo, c.Hi, 3, out.data());
        EXPECT_EQ(ColumnsOf(out, n), c.Want) << c.Name;
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(out[i].Region, 3) << c.Name;
    }
}

// In a row 10 wide, target x reads source column clamp(x + dx, 0, 9).
TEST(Spans, TargetsOf) {
    struct Case {
        std::string Name;
        Columns Sources;
        int64_t Dx;
        Columns Want;
    };
    // A span moves by -Dx: sources {2, 5} with Dx 1 are read by targets {1, 4}. A span at a side
    // edge also takes the targets that clamp onto that edge, reaching to -1 or 11, one column
    // outside the row, so the ends are not yet cut to 0..10. A span shifted out of reach is kept
    // as an empty run, {-1, -1} or {11, 11}, so the number of runs does not change.
    const std::vector<Case> cases = {
        {"empty", {}, 3, {}},
        {"inside", {{2, 5}}, 1, {{1, 4}}},
        {"inside, left shift", {{2, 5}}, -2, {{4, 7}}},
        {"left edge takes what clamps onto it", {{0, 3}}, 2, {{-1, 1}}},
        {"right edge takes what clamps onto it", {{7, 10}}, -2, {{9, 11}}},
        {"whole row", {{0, 10}}, 4, {{-1, 11}}},
        {"far right stays bounded", {{5, 6}}, 100, {{-1, -1}}},
        {"far left stays bounded", {{5, 6}}, -100, {{11, 11}}},
        {"two spans", {{1, 2}, {4, 6}}, 0, {{1, 2}, {4, 6}}},
    };
    for (const Case& c : cases) {
        std::vector<RegionRun> spans = Runs(c.Sources, 1);
        // Keeps the vector non-empty when a case has no sources; the count passed below leaves
        // this run out.
        spans.push_back(RegionRun{});
        // In place, as the row copy uses it.
        const size_t n = TargetsOf(spans.data(), c.Sources.size(), c.Dx, 10, spans.data());
        EXPECT_EQ(ColumnsOf(spans, n), c.Want) << c.Name;
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(spans[i].Region, 1) << c.Name;
    }
}

}  // namespace
}  // namespace calmora
