// Rounding and angle helpers shared by the engine, the fitting and the overlays.
#pragma once
#include <cmath>
#include <cstdint>

namespace calmora {

// Nearest integer, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Values beyond the 64-bit range saturate (and NaN gives 0) instead of being undefined.
inline int64_t Nearest(double v) {
    const double r = std::nearbyint(v);
    if (!(r == r)) return 0;
    if (r >= 9.2e18) return INT64_C(9200000000000000000);
    if (r <= -9.2e18) return -INT64_C(9200000000000000000);
    return static_cast<int64_t>(r);
}

// Nearest, limited to the 32-bit range (for fields stored as int32).
inline int32_t NearestInt32(double v) {
    const int64_t n = Nearest(v);
    return n > INT32_MAX ? INT32_MAX : (n < INT32_MIN ? INT32_MIN : static_cast<int32_t>(n));
}

// Cosine of an angle in degrees.
inline double CosDeg(double degrees) { return std::cos(degrees * (3.14159265358979323846 / 180.0)); }

}  // namespace calmora
