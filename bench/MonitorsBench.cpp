// A show over several monitors steps one engine per monitor in one process: the cost should grow
// with the pixels and no worse. Each iteration steps every engine once; compare monitors:2 with
// monitors:1 (target: at most 2.1 times). With cold:1 each iteration starts from a cache that
// holds none of the engines' data, as in a running show, where the X server's copy of the frame
// and 32 ms of other work come between two steps; cold:0 steps back to back, where one 1920x1080
// engine (about 20 MB) stays in a 32 MB cache and two do not.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "engine/uAnimEngine.h"
#include "platform/TickSource.h"

namespace calmora::bench {
namespace {

// Args: monitors, width, height (each monitor's), cold.
void BM_StepMonitors(benchmark::State& state) {
    const auto monitors = static_cast<size_t>(state.range(0));
    const int w = static_cast<int>(state.range(1));
    const int h = static_cast<int>(state.range(2));
    const bool cold = state.range(3) != 0;
    // Written before each cold step, untimed: twice the largest caches of today's desktops.
    std::vector<uint8_t> other(cold ? size_t{128} << 20 : 0);
    uint8_t fill = 0;
    FakeTickSource clock;
    std::vector<std::unique_ptr<TProject>> projects;
    std::vector<std::unique_ptr<TAnimEngine>> engines;
    for (size_t m = 0; m < monitors; ++m) {
        projects.push_back(std::make_unique<TProject>());
        MakeWaterScene(*projects.back(), w, h, 0);
        engines.push_back(std::make_unique<TAnimEngine>(clock));
        engines.back()->SetProject(projects.back().get());
        engines.back()->Prepare();
    }
    TimeAgainstMemcpy(
        state, static_cast<size_t>(w) * static_cast<size_t>(h) * 4,
        [&] {
            if (!cold) return;
            std::memset(other.data(), ++fill, other.size());
            benchmark::ClobberMemory();
        },
        [&] {
            clock.Advance(32);
            for (const auto& engine : engines) engine->Step();
        });
}
BENCHMARK(BM_StepMonitors)
    ->ArgNames({"monitors", "w", "h", "cold"})
    ->Args({1, 1920, 1080, 0})
    ->Args({2, 1920, 1080, 0})
    ->Args({1, 1920, 1080, 1})
    ->Args({2, 1920, 1080, 1})
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

// The same comparison within one run: each iteration times one engine's step and then two
// engines' steps, each from a cold cache, so that a machine busy with other work slows both
// alike. Reports the medians (one_ms, two_ms) and their ratio (target: at most 2.1).
void BM_TwoMonitorsAgainstOne(benchmark::State& state) {
    const int w = 1920;
    const int h = 1080;
    FakeTickSource clock;
    std::vector<std::unique_ptr<TProject>> projects;
    std::vector<std::unique_ptr<TAnimEngine>> engines;
    for (int m = 0; m < 3; ++m) {
        projects.push_back(std::make_unique<TProject>());
        MakeWaterScene(*projects.back(), w, h, 0);
        engines.push_back(std::make_unique<TAnimEngine>(clock));
        engines.back()->SetProject(projects.back().get());
        engines.back()->Prepare();
    }
    std::vector<uint8_t> other(size_t{128} << 20);
    uint8_t fill = 0;
    const auto cold = [&] {
        std::memset(other.data(), ++fill, other.size());
        benchmark::ClobberMemory();
    };
    const auto timed = [](auto&& body) {
        const auto t0 = std::chrono::steady_clock::now();
        body();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    std::vector<double> one;
    std::vector<double> two;
    for (auto _ : state) {
        clock.Advance(32);
        cold();
        one.push_back(timed([&] { engines[0]->Step(); }));
        cold();
        two.push_back(timed([&] {
            engines[1]->Step();
            engines[2]->Step();
        }));
        state.SetIterationTime((one.back() + two.back()) / 1000);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["one_ms"] = median(one);
    state.counters["two_ms"] = median(two);
    state.counters["ratio"] = median(one) > 0 ? median(two) / median(one) : 0;
}
BENCHMARK(BM_TwoMonitorsAgainstOne)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calmora::bench
