/*
 * Builds smooth pseudo-random values from integer hashes. Lattice coordinates and a seed are
 * hashed, and the results at neighbouring lattice points are blended with a polynomial that is
 * flat at both ends. Fbm then sums several scales of the plane noise. No function keeps state, so
 * calls may come in any order.
 */
#include "authoring/DemoNoise.h"

#include <algorithm>
#include <cmath>

namespace calmora::demo {

// Each step can be undone in 32 bits (the multipliers are odd), so different inputs never collide.
// Zero stays zero.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

double Unit(uint32_t seed) { return (Hash(seed) & 0xFFFFFF) / double(0xFFFFFF); }

namespace {

// Slope and curvature are 0 at t = 0 and t = 1, so neighbouring cells join without a visible
// crease.
double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

double Corner(int32_t ix, int32_t iy, uint32_t seed, double dx, double dy) {
    // Eight gradients along the axes and diagonals: no trigonometry, the same everywhere.
    const uint32_t h = Hash(static_cast<uint32_t>(ix) * 0x27d4eb2dU + static_cast<uint32_t>(iy) * 0x165667b1U + seed * 0x9E3779B9U);
    switch (h & 7) {
        case 0: return dx + dy;
        case 1: return dx - dy;
        case 2: return -dx + dy;
        case 3: return -dx - dy;
        case 4: return dx * 1.4142;
        case 5: return -dx * 1.4142;
        case 6: return dy * 1.4142;
        default: return -dy * 1.4142;
    }
}

}  // namespace

double LineNoise(double x, uint32_t seed) {
    // Floor, not truncation, keeps the fraction in 0..1 below zero: -0.25 gives cell -1 and
    // fraction 0.75.
    const double fx = std::floor(x);
    const auto i = static_cast<int32_t>(fx);
    const double s = Fade(x - fx);
    const double a = Unit(static_cast<uint32_t>(i) * 7919u + seed);
    const double b = Unit(static_cast<uint32_t>(i + 1) * 7919u + seed);
    return a + (b - a) * s;
}

double Noise(double x, double y, uint32_t seed) {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<int32_t>(fx);
    const auto iy = static_cast<int32_t>(fy);
    const double tx = x - fx;
    const double ty = y - fy;
    const double u = Fade(tx);
    const double v = Fade(ty);
    const double c00 = Corner(ix, iy, seed, tx, ty);
    const double c10 = Corner(ix + 1, iy, seed, tx - 1, ty);
    const double c01 = Corner(ix, iy + 1, seed, tx, ty - 1);
    const double c11 = Corner(ix + 1, iy + 1, seed, tx - 1, ty - 1);
    const double top = c00 + (c10 - c00) * u;
    const double bottom = c01 + (c11 - c01) * u;
    return top + (bottom - top) * v;
}

double Fbm(double x, double y, int octaves, uint32_t seed, double limit) {
    double sum = 0;
    double norm = 0;
    double amp = 1;
    double freq = 1;
    for (int o = 0; o < octaves; ++o) {
        // An octave fades from full strength at half the limit to nothing at the limit.
        const double keep = 1 - Smooth(0.5 * limit, limit, freq);
        // Frequencies only rise, so all later octaves would be silent too.
        if (keep <= 0) break;
        sum += amp * keep * Noise(x * freq, y * freq, seed + static_cast<uint32_t>(o) * 1013u);
        norm += amp;
        amp *= 0.5;
        // Not exactly 2, or every coarse lattice point, where the noise is 0, would be one in each
        // finer octave as well.
        freq *= 2.03;
    }
    // With a limit of 1 even the first octave is dropped, norm stays 0 and the result is 0.
    return norm > 0 ? sum / norm * 1.6 : 0;
}

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

double Smooth(double edge0, double edge1, double v) {
    // The edges must differ, as their difference is the divisor.
    const double t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

}  // namespace calmora::demo
