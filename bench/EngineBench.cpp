// The engine's cost against the floor of copying one frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSupport.h"
#include "engine/uAnimEngine.h"
#include "engine/uResizer.h"
#include "platform/TickSource.h"

namespace calmora::bench {
namespace {

// Measures the engine's step, its preparation and the resizing of a project, beside a plain copy
// of a frame at 4 bytes per pixel. The step runs on a generated water scene with a clock moved by
// hand, and its time is also reported as a ratio to a copy of the same size. The other benchmarks
// rely on the library's own timing.
void BM_FrameMemcpy(benchmark::State& state) {
    const auto bytes = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1)) * 4;
    std::vector<uint8_t> a(bytes, 1);
    std::vector<uint8_t> b(bytes, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_FrameMemcpy)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

// Args: width, height, jitter, reference (1 = the per-pixel yardstick).
void BM_Step(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    TProject project;
    MakeWaterScene(project, w, h, static_cast<int>(state.range(2)));
    FakeTickSource clock;
    auto engine = std::make_unique<TAnimEngine>(clock);
    engine->UseReferenceStep = state.range(3) != 0;
    engine->SetProject(&project);
    engine->Prepare();
    // For 1920x1080 the yardstick copies 1920 * 1080 * 4 = 8,294,400 bytes.
    TimeAgainstMemcpy(state, static_cast<size_t>(w) * static_cast<size_t>(h) * 4, [&] {
        // The clock moves only here, so each step sees the same 32 ms go by however long the last
        // one took.
        clock.Advance(32);
        engine->Step();
    });
}
BENCHMARK(BM_Step)
    ->ArgNames({"w", "h", "jitter", "perpixel"})
    ->Args({1920, 1080, 0, 0})
    ->Args({1920, 1080, 8, 0})
    ->Args({3840, 2160, 0, 0})
    ->Args({3840, 2160, 8, 0})
    ->Args({1920, 1080, 0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_Prepare(benchmark::State& state) {
    TProject project;
    MakeWaterScene(project, 1920, 1080, 8);
    FakeTickSource clock;
    TAnimEngine engine(clock);
    engine.SetProject(&project);
    // The same engine is prepared again on each pass; only the first pass meets an unprepared one.
    for (auto _ : state) engine.Prepare();
}
BENCHMARK(BM_Prepare)->Unit(benchmark::kMillisecond);

void BM_ResizeProject(benchmark::State& state) {
    TProject source;
    MakeWaterScene(source, 1280, 1024, 0);
    for (auto _ : state) {
        // Each pass resizes a fresh 1280x1024 copy, since a project already at the target size
        // would not be the same work. The pause keeps making that copy out of the result.
        state.PauseTiming();
        TProject p;
        *p.Picture = *source.Picture;
        *p.Mask = *source.Mask;
        state.ResumeTiming();
        ResizeProject(false, p, 1920, 1080);
        benchmark::DoNotOptimize(p.Picture->Bits());
    }
}
BENCHMARK(BM_ResizeProject)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calmora::bench
