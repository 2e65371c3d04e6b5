/*
 * Copies a stretch of one output row whose pixels come from a few source rows, picked per column
 * by an offset. GatherRow hands the processor's best unit to GatherRowUsing, which folds taps that
 * name the same source and copies directly when only one is left. Otherwise it runs the loop of
 * the chosen unit, and with more than kVectorTaps taps the plain loop. The vector loops read every
 * distinct source at every column and keep the lanes that the offsets pick, then finish the last
 * few columns one by one.
 */
#include "engine/RowGather.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CALMORA_X86 1
#endif
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace calmora {
namespace {

// Eight 32-bit entries fill one AVX2 register, so a single permute can look up any offset below 8.
// Longer tap lists are left to the scalar loop.
constexpr int32_t kVectorTaps = 8;

// Neighbouring rows often displace alike, so several taps name the same source pixel. Folding
// them leaves `distinct` sources, and each offset is mapped onto one of them.
struct DistinctTaps {
    int32_t Count = 0;
    int64_t Index[kVectorTaps] = {};
    // Entries from the tap count on stay 0. They are loaded with the rest but not picked, since
    // every offset is below the count.
    int32_t Map[kVectorTaps] = {};
};

// Sources are numbered in order of first appearance: index {500, 500, 820, 500} gives Index {500,
// 820}, Map {0, 0, 1, 0} and Count 2. The arrays hold kVectorTaps entries, so count may not exceed
// that.
DistinctTaps FoldTaps(const int64_t* index, int32_t count) {
    DistinctTaps taps;
    for (int32_t k = 0; k < count; ++k) {
        int32_t j = 0;
        while (j < taps.Count && taps.Index[j] != index[k]) ++j;
        if (j == taps.Count) taps.Index[taps.Count++] = index[k];
        taps.Map[k] = j;
    }
    return taps;
}

void GatherScalar(uint32_t* out, const uint32_t* base, const int32_t* offsets, const int64_t* index, int32_t x0,
                  int32_t x1) {
    for (int32_t x = x0; x < x1; ++x) out[x] = base[index[offsets[x]] + x];
}

#ifdef CALMORA_X86
// Each distinct source row is read whole, in vectors, and its pixels are kept where the mapped
// offset picks it: sequential reads instead of one dependent load per pixel.
__attribute__((target("avx2"))) void GatherAvx2(uint32_t* out, const uint32_t* base, const int32_t* offsets,
                                                const DistinctTaps& taps, int32_t x0, int32_t x1) {
    const __m256i map = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps.Map));
    int32_t x = x0;
    for (; x + 8 <= x1; x += 8) {
        // The permute looks at the low three bits of each offset only, so an offset of 8 would
        // silently read entry 0. Each lane of picked then holds the number of its distinct source.
        const __m256i picked = _mm256_permutevar8x32_epi32(map, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + x)));
        // Source 0 fills all lanes first, so lanes that pick it need no blend and the loop starts
        // at 1.
        __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + (taps.Index[0] + x)));
        for (int32_t d = 1; d < taps.Count; ++d) {
            // All eight pixels are read even if no lane picks this source, which is why each tap
            // must be readable over the whole of [x0, x1).
            const __m256i from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + (taps.Index[d] + x)));
            pixels = _mm256_blendv_epi8(pixels, from, _mm256_cmpeq_epi32(picked, _mm256_set1_epi32(d)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), pixels);
    }
    // Fewer than eight columns remain; a whole vector here would write past x1.
    for (; x < x1; ++x) out[x] = base[taps.Index[taps.Map[offsets[x]]] + x];
}

__attribute__((target("avx512f"))) void GatherAvx512(uint32_t* out, const uint32_t* base, const int32_t* offsets,
                                                     const DistinctTaps& taps, int32_t x0, int32_t x1) {
    // The 16-lane permute uses four bits of each offset, so the table is widened to sixteen
    // entries. The upper eight stay 0 and are not reached by offsets below 8.
    int32_t map16[16] = {};
    for (int32_t k = 0; k < kVectorTaps; ++k) map16[k] = taps.Map[k];
    const __m512i map = _mm512_loadu_si512(map16);
    int32_t x = x0;
    for (; x + 16 <= x1; x += 16) {
        const __m512i picked = _mm512_maskz_permutexvar_epi32(0xFFFF, _mm512_loadu_si512(offsets + x), map);
        __m512i pixels = _mm512_loadu_si512(base + (taps.Index[0] + x));
        for (int32_t d = 1; d < taps.Count; ++d) {
            const __mmask16 mine = _mm512_cmpeq_epi32_mask(picked, _mm512_set1_epi32(d));
            // Lanes outside the mask keep what earlier sources left there, so load and blend are
            // one step.
            pixels = _mm512_mask_loadu_epi32(pixels, mine, base + (taps.Index[d] + x));
        }
        _mm512_storeu_si512(out + x, pixels);
    }
    for (; x < x1; ++x) out[x] = base[taps.Index[taps.Map[offsets[x]]] + x];
}

#endif

#ifdef __wasm_simd128__
// As GatherAvx2, four pixels at a time; the offsets are below 8, so one byte swizzle maps them.
void GatherSimd128(uint32_t* out, const uint32_t* base, const int32_t* offsets, const DistinctTaps& taps, int32_t x0,
                   int32_t x1) {
    uint8_t mapBytes[16] = {};
    for (int32_t k = 0; k < kVectorTaps; ++k) mapBytes[k] = static_cast<uint8_t>(taps.Map[k]);
    const v128_t map = wasm_v128_load(mapBytes);
    // Bytes 1 to 3 of each lane index past the table, which the swizzle reads as 0.
    const v128_t lowByteOnly = wasm_i32x4_splat(static_cast<int32_t>(0xFFFFFF00u));
    int32_t x = x0;
    for (; x + 4 <= x1; x += 4) {
        // With Map[5] = 2, offset 5 becomes 0xFFFFFF05: its low byte fetches 2 and the other three
        // give 0, so the lane reads as the 32-bit number 2 and can be compared with d.
        const v128_t picked = wasm_i8x16_swizzle(map, wasm_v128_or(wasm_v128_load(offsets + x), lowByteOnly));
        v128_t pixels = wasm_v128_load(base + (taps.Index[0] + x));
        for (int32_t d = 1; d < taps.Count; ++d) {
            const v128_t from = wasm_v128_load(base + (taps.Index[d] + x));
            pixels = wasm_v128_bitselect(from, pixels, wasm_i32x4_eq(picked, wasm_i32x4_splat(d)));
        }
        wasm_v128_store(out + x, pixels);
    }
    for (; x < x1; ++x) out[x] = base[taps.Index[taps.Map[offsets[x]]] + x];
}
#endif

// Asks for the widest unit first, because the first yes is returned. In a WebAssembly build the
// unit is settled at compile time.
GatherUnit DetectBestUnit() {
#if defined(__wasm_simd128__)
    return GatherUnit::Simd128;
#else
#ifdef CALMORA_X86
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return GatherUnit::Avx512;
    if (__builtin_cpu_supports("avx2")) return GatherUnit::Avx2;
#endif
    return GatherUnit::Scalar;
#endif
}

// Asked once per process.
GatherUnit BestUnit() {
    // A local static is initialised once even when several threads arrive together.
    static const GatherUnit best = DetectBestUnit();
    return best;
}

}  // namespace

// WebAssembly's SIMD and the x86 units never meet in one build.
bool GatherUnitAvailable(GatherUnit unit) {
    // Simd128 stands between Scalar and Avx2 in the enum, so the comparison of numbers below would
    // wrongly report it on an x86 processor with AVX2. It is therefore settled here, where a SIMD
    // WebAssembly build has just Scalar and Simd128.
    if (unit == GatherUnit::Simd128 || BestUnit() == GatherUnit::Simd128) return unit == GatherUnit::Scalar || unit == BestUnit();
    return static_cast<int>(unit) <= static_cast<int>(BestUnit());
}

// The unit must be one that GatherUnitAvailable accepts, as the processor is not asked again here.
// A unit whose loop is not compiled into this build falls through to the scalar loop.
void GatherRowUsing([[maybe_unused]] GatherUnit unit, uint32_t* out, const uint32_t* base, const int32_t* offsets, const int64_t* index,
                    int32_t count, int32_t x0, int32_t x1) {
    // Besides saving work, this keeps a negative width from turning into a huge size_t in the
    // memcpy.
    if (x0 >= x1) return;
    if (count <= kVectorTaps) {
        const DistinctTaps taps = FoldTaps(index, count);
        // With one source left the offsets no longer matter. The copy needs out and the source
        // pixels not to overlap.
        if (taps.Count == 1) {
            std::memcpy(out + x0, base + (taps.Index[0] + x0), static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
            return;
        }
#ifdef __wasm_simd128__
        if (unit == GatherUnit::Simd128) {
            GatherSimd128(out, base, offsets, taps, x0, x1);
            return;
        }
#endif
#ifdef CALMORA_X86
        if (unit == GatherUnit::Avx512) {
            GatherAvx512(out, base, offsets, taps, x0, x1);
            return;
        }
        if (unit == GatherUnit::Avx2) {
            GatherAvx2(out, base, offsets, taps, x0, x1);
            return;
        }
#endif
    }
    GatherScalar(out, base, offsets, index, x0, x1);
}

void GatherRow(uint32_t* out, const uint32_t* base, const int32_t* offsets, const int64_t* index, int32_t count,
               int32_t x0, int32_t x1) {
    GatherRowUsing(BestUnit(), out, base, offsets, index, count, x0, x1);
}

}  // namespace calmora
