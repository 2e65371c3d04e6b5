// Snow and rain against the floor of copying one frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSupport.h"
#include "engine/uAnimEngine.h"
#include "platform/Random.h"
#include "platform/TickSource.h"
#include "scene/uQVProject.h"
#include "weather/uRain.h"
#include "weather/uSnow.h"

namespace calmora::bench {
namespace {

// Args: width, height, kind (0 none, 1 snow, 2 rain). The weather frame alone, as the engine does
// it at the end of a step of the water scene (lower half water): the weather bitmap made Output
// again (the pixels under last frame's particles put back, the rows the step wrote copied) and
// the Update of 1000 particles of the largest size. The step before it is not timed.
void BM_WeatherFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const auto kind = static_cast<int32_t>(state.range(2));
    TProject project;
    MakeWaterScene(project, w, h, 0);
    *project.Weather = TWeatherParam{kind, 1000, 10, 80, 10, 9};
    FakeTickSource clock;
    auto engine = std::make_unique<TAnimEngine>(clock);
    engine->SetProject(&project);
    RandSeed(3);
    engine->Prepare();
    engine->EnableWeather(true);
    if (engine->Snow) {
        for (auto& f : engine->Snow->Flakes) f.Size = 4;
    }
    if (engine->Rain) {
        for (auto& d : engine->Rain->Drops) {
            d.Size = 4;
            d.Length = 4;
        }
    }
    engine->Step();  // the first weather frame copies the whole of Output
    TimeAgainstMemcpy(
        state, static_cast<size_t>(w) * static_cast<size_t>(h) * 4,
        [&] {
            clock.Advance(32);
            engine->WeatherOn = false;
            engine->Step();
            engine->WeatherOn = true;
        },
        [&] { engine->WeatherFrame(32); });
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
