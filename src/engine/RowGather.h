// The copy at the heart of jittered water: each pixel of an output row comes from one of a few
// source rows, picked by its column's offset.
#pragma once
#include <cstdint>

namespace calmora {

// out[x] = base[index[offsets[x]] + x] for x in [x0, x1). Every offset lies in [0, count) and,
// for every tap k < count, base[index[k] + x] is a valid pixel for every x in [x0, x1).
// Uses the widest vector unit the processor has (WebAssembly's SIMD when the module is built
// with -msimd128).
void GatherRow(uint32_t* out, const uint32_t* base, const int32_t* offsets, const int64_t* index, int32_t count,
               int32_t x0, int32_t x1);

// The same with a chosen unit, so that each can be checked against the plain loop.
enum class GatherUnit { Scalar, Simd128, Avx2, Avx512 };
bool GatherUnitAvailable(GatherUnit unit);
void GatherRowUsing(GatherUnit unit, uint32_t* out, const uint32_t* base, const int32_t* offsets, const int64_t* index,
                    int32_t count, int32_t x0, int32_t x1);

}  // namespace calmora
