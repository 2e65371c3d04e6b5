// Snow and rain against the floor of copying one frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSupport.h"
#include "engine/uAnimEngine.h"
#include "platform/Random.h"
#include "platform/TickSource.h"
#include "weather/uRain.h"
#include "weather/uSnow.h"

namespace calmora::bench {
namespace {

// Args: width, height, kind (1 snow, 2 rain). The weather frame alone: the copy of the water
// frame into the weather bitmap plus the Update of 1000 particles of the largest size.
void BM_WeatherFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    Bitmap32 frame(w, h, 0x00203040);
    Bitmap32 weather(w, h, 0);
    RandSeed(3);
    TSnow snow;
    TRain rain;
    snow.Bitmap = &weather;
    rain.Bitmap = &weather;
    snow.SetCount(1000);
    rain.SetCount(1000);
    snow.Init();
    rain.Init();
    for (auto& f : snow.Flakes) f.Size = 4;
    for (auto& d : rain.Drops) {
        d.Size = 4;
        d.Length = 4;
    }
    snow.ElapsedMs = rain.ElapsedMs = 32;
    snow.SpeedIndex = rain.SpeedIndex = 10;
    snow.Opacity = rain.Opacity = 9;
    rain.LengthFactor = 10;
    const int64_t kind = state.range(2);
    TimeAgainstMemcpy(state, static_cast<size_t>(w) * static_cast<size_t>(h) * 4, [&] {
        weather.Draw(0, 0, frame);
        if (kind == 1) {
            snow.Update();
        } else if (kind == 2) {
            rain.Update();
        }
    });
}
BENCHMARK(BM_WeatherFrame)
    ->ArgNames({"w", "h", "kind"})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 2})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1})
    ->Args({3840, 2160, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The full step of a water scene with weather on.
void BM_StepWithWeather(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    TProject project;
    MakeWaterScene(project, w, h, 0);
    project.Weather->Kind = static_cast<int32_t>(state.range(2));
    project.Weather->Count = 1000;
    project.Weather->SpeedIndex = 10;
    project.Weather->Opacity = 9;
    project.Weather->DropLength = 10;
    project.Weather->Angle = 80;
    FakeTickSource clock;
    auto engine = std::make_unique<TAnimEngine>(clock);
    engine->SetProject(&project);
    engine->Prepare();
    engine->EnableWeather(true);
    TimeAgainstMemcpy(state, static_cast<size_t>(w) * static_cast<size_t>(h) * 4, [&] {
        clock.Advance(32);
        engine->Step();
    });
}
BENCHMARK(BM_StepWithWeather)
    ->ArgNames({"w", "h", "kind"})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calmora::bench
