// What snow and rain share: how far the particles move in one frame, and their count limit.
#pragma once
#include <algorithm>
#include <cstdint>

#include "scene/uCommonConst.h"

namespace calmora {

constexpr int32_t kMaxParticles = 1000;

// A count from the scene: at most 1000, and a negative count means none.
inline int32_t ParticleCount(int32_t n) { return std::clamp(n, 0, kMaxParticles); }

// The step length of one frame: the elapsed time against the overlay's reference interval, scaled
// by the weather's speed (an index into SpeedTable) and the scene's speed percent.
inline double ParticleStep(int32_t elapsedMs, double referenceMs, int32_t speedIndex, int32_t speedPercent) {
    return static_cast<double>(elapsedMs) / referenceMs * SpeedTableAt(speedIndex) / 100.0 * speedPercent / 100.0;
}

}  // namespace calmora
