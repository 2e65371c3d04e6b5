// The one process-wide pseudo-random generator that the engine, the overlays and the sound
// schedule share. A 32-bit linear congruential generator: cheap, and reproducible from a seed.
#pragma once
#include <cstdint>

namespace calmora {

void RandSeed(uint32_t seed);
// The generator's state, which RandSeed puts back: two runs can share the one generator in turns.
uint32_t CurrentRandSeed();
// Uniform integer from 0 to n - 1; 0 when n <= 0.
int32_t Random(int32_t n);
// Seeds from the clock, or from the seed fixed by SetFixedSeed (tests and rendering tools).
void Randomize();
// From now on Randomize() seeds with `seed` instead of the clock.
void SetFixedSeed(uint32_t seed);

}  // namespace calmora
