/*
 * Sets an engine going on a scene through one sequence of calls, whether the caller brings the
 * engine or has one made here.
 */
#include "engine/ShowStart.h"

#include "scene/uQVProject.h"

namespace calmora {

bool ShowsWeather(const TProject& project, bool weatherWanted) {
    // Weather may be null, so it is tested before Kind is read.
    return weatherWanted && project.Weather && project.Weather->Kind > kWeatherNone;
}

void StartShow(TAnimEngine& engine, TProject& project, bool weatherWanted, const Bitmap32* picture) {
    engine.SetProject(&project);
    if (picture != nullptr) engine.SetPicture(picture);
    engine.Prepare();
    engine.EnableWeather(ShowsWeather(project, weatherWanted));
}

// The engine holds `clock` by reference, so the clock must outlive the engine returned.
std::unique_ptr<TAnimEngine> StartShow(TProject& project, TickSource& clock, bool weatherWanted, const Bitmap32* picture) {
    auto engine = std::make_unique<TAnimEngine>(clock);
    StartShow(*engine, project, weatherWanted, picture);
    return engine;
}

}  // namespace calmora
