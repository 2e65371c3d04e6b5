/*
 * Puts an engine on a project and switches its weather on or off; the overload that creates the
 * engine goes through the same steps.
 */
#include "engine/ShowStart.h"

#include "scene/uQVProject.h"

namespace calmora {

bool ShowsWeather(const TProject& project, bool weatherWanted) {
    // A project may have no Weather, so the pointer is tested before Kind is read.
    return weatherWanted && project.Weather && project.Weather->Kind > kWeatherNone;
}

void StartShow(TAnimEngine& engine, TProject& project, bool weatherWanted) {
    engine.SetProject(&project);
    engine.Prepare();
    engine.EnableWeather(ShowsWeather(project, weatherWanted));
}

std::unique_ptr<TAnimEngine> StartShow(TProject& project, TickSource& clock, bool weatherWanted) {
    auto engine = std::make_unique<TAnimEngine>(clock);
    StartShow(*engine, project, weatherWanted);
    return engine;
}

}  // namespace calmora
