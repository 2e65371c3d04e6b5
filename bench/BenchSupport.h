// Generated scenes and a memcpy yardstick shared by the benchmarks.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "scene/uFileIO.h"
#include "scene/uQVProject.h"

namespace calmora::bench {

// Lower half water in four regions side by side (with uneven shores), every region rippling
// vertically and horizontally with perspective, region 1 reflecting.
inline void MakeWaterScene(TProject& p, int w, int h, int jitter) {
    p.Picture->SetPictureSize(w, h);
    p.Mask->SetPictureSize(w, h);
    for (int y = 0; y < h; ++y) {
        uint32_t* pic = p.Picture->Row(y);
        uint32_t* mask = p.Mask->Row(y);
        for (int x = 0; x < w; ++x) {
            pic[x] = (static_cast<uint32_t>(y * 255 / h) << 16) | (static_cast<uint32_t>(x * 255 / w) << 8) | static_cast<uint32_t>((x ^ y) & 255);
            const int shore = h / 2 + static_cast<int>((x * 37 + y) % 11);
            mask[x] = y >= shore ? RegionColors[static_cast<size_t>(std::min(3, x * 4 / w))] : 0u;
        }
    }
    for (int r = 0; r < 4; ++r) {
        TWaveParam& wp = p.GetWaveParam(r);
        wp = TWaveParam{};
        wp.Amplitude = 6 * w / 1280 + 1;
        wp.WaveCount = 17;
        wp.Speed = 15;
        wp.Direction = 1;
        wp.HorzRipple = 1;
        wp.VertRipple = 1;
        wp.Perspective = 1;
        wp.Period = r == 0 ? 341 : 360;
        wp.Jitter = jitter;
        wp.Reflection = r == 0;
    }
}

// Median time of a plain copy of one frame, in seconds.
inline double MemcpySeconds(size_t bytes, int reps = 41) {
    std::vector<uint8_t> a(bytes, 1);
    std::vector<uint8_t> b(bytes, 2);
    std::vector<double> times;
    for (int i = 0; i < reps; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::ClobberMemory();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        a[static_cast<size_t>(i)] ^= b[bytes / 2];
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Times `body` per iteration with manual timing and reports its ratio to a frame copy; `setup`
// runs before each `body`, untimed.
template <typename Setup, typename Body>
void TimeAgainstMemcpy(benchmark::State& state, size_t frameBytes, Setup&& setup, Body&& body) {
    const double floor = MemcpySeconds(frameBytes);
    double total = 0;
    for (auto _ : state) {
        setup();
        const auto t0 = std::chrono::steady_clock::now();
        body();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
    }
    state.counters["memcpy_ms"] = floor * 1000;
    state.counters["x_memcpy"] = state.iterations() > 0 ? total / static_cast<double>(state.iterations()) / floor : 0;
}

template <typename Body>
void TimeAgainstMemcpy(benchmark::State& state, size_t frameBytes, Body&& body) {
    TimeAgainstMemcpy(state, frameBytes, [] {}, std::forward<Body>(body));
}

}  // namespace calmora::bench
