/*
 * Keeps one unsynchronised 32-bit state that each draw advances, so the order of calls among its
 * users decides their results.
 */
#include "platform/Random.h"

#include <chrono>

namespace calmora {
namespace {
uint32_t g_seed = 0;
bool g_fixed = false;
uint32_t g_fixedSeed = 1;
}  // namespace

void RandSeed(uint32_t seed) { g_seed = seed; }

uint32_t CurrentRandSeed() { return g_seed; }

int32_t Random(int32_t n) {
    g_seed = g_seed * 134775813u + 1u;
    if (n <= 0) return 0;
    // Scales by the high bits: n = 10 and a state of 0x80000000 give 5.
    return static_cast<int32_t>((static_cast<uint64_t>(g_seed) * static_cast<uint32_t>(n)) >> 32);
}

void Randomize() {
    if (g_fixed) {
        g_seed = g_fixedSeed;
        return;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    g_seed = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

void SetFixedSeed(uint32_t seed) {
    g_fixed = true;
    g_fixedSeed = seed;
}

}  // namespace calmora
