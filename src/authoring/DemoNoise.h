// Smooth noise for the demo picture. Integer hashing and polynomial blending only, so that the
// demo is the same bytes on every run.
#pragma once
#include <cstdint>

namespace calmora::demo {

uint32_t Hash(uint32_t x);
// A hashed number in 0..1.
double Unit(uint32_t seed);
// Value noise along a line, 0..1, smooth between the integers.
double LineNoise(double x, uint32_t seed);
// Gradient noise in the plane, about -1..1, 0 at every lattice point.
double Noise(double x, double y, uint32_t seed);
// Octaves of Noise, each twice as fine and half as strong, scaled back to about -1..1. Octaves
// finer than `limit` (cycles per unit step of x and y) fade out so that far detail does not alias.
double Fbm(double x, double y, int octaves, uint32_t seed, double limit = 1e9);

double Smooth(double edge0, double edge1, double v);
double Clamp01(double v);

}  // namespace calmora::demo
