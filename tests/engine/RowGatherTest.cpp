// Every vector unit the processor has gives what the plain loop gives, whatever the span, the
// number of taps and how many of them name the same source.
#include <gtest/gtest.h>

#include <vector>

#include "engine/RowGather.h"

namespace calmora {
namespace {

TEST(RowGather, EveryUnitEqualsThePlainLoop) {
    constexpr int32_t kWidth = 80;
    constexpr int32_t kRows = 12;
    std::vector<uint32_t> source(static_cast<size_t>(kWidth * kRows));
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint32_t>(i * 2654435761u);
    uint32_t state = 7;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    int checked = 0;
    for (const GatherUnit unit : {GatherUnit::Scalar, GatherUnit::Simd128, GatherUnit::Avx2, GatherUnit::Avx512}) {
        if (!GatherUnitAvailable(unit)) continue;
        for (int32_t count = 1; count <= 10; ++count) {
            for (int trial = 0; trial < 30; ++trial) {
                // Source indices for row 1..10 and a shift of -4..4, some of them repeated.
                std::vector<int64_t> index(static_cast<size_t>(count));
                for (auto& v : index) v = static_cast<int64_t>(1 + next() % 3 * 3) * kWidth + static_cast<int64_t>(next() % 9) - 4;
                std::vector<int32_t> offsets(kWidth);
                for (auto& o : offsets) o = static_cast<int32_t>(next() % static_cast<uint32_t>(count));
                const auto x0 = static_cast<int32_t>(4 + next() % 30);
                const auto x1 = static_cast<int32_t>(x0 + next() % static_cast<uint32_t>(kWidth - 4 - x0));
                std::vector<uint32_t> got(kWidth, 1);
                std::vector<uint32_t> want(kWidth, 1);
                GatherRowUsing(unit, got.data(), source.data(), offsets.data(), index.data(), count, x0, x1);
                for (int32_t x = x0; x < x1; ++x) want[static_cast<size_t>(x)] = source[static_cast<size_t>(index[static_cast<size_t>(offsets[static_cast<size_t>(x)])] + x)];
                ASSERT_EQ(got, want) << "unit " << static_cast<int>(unit) << " taps " << count << " span " << x0 << ".." << x1;
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 300);
}

}  // namespace
}  // namespace calmora
