// Prepares an engine on a fake clock as the players would, for render and bench.
#pragma once
#include <memory>
#include <string>

#include "Commands.h"
#include "engine/uAnimEngine.h"
#include "platform/TickSource.h"
#include "scene/uQVProject.h"

namespace calmora {

struct ShowOptions {
    std::string Scene;
    SceneOptions Fit;
    int Speed = 100;
    uint32_t Seed = 1;
    bool NoWeather = false;
};

struct PreparedShow {
    std::unique_ptr<FakeTickSource> Clock;
    std::unique_ptr<TProject> Project;
    std::unique_ptr<TAnimEngine> Engine;  // freed before the project
    ~PreparedShow() { Engine.reset(); }
};

// Returns false (with `error`) when the scene does not load.
bool PrepareShow(const ShowOptions& options, PreparedShow& show, std::string& error);
// The scene and the options render and bench share: --fit, --proportional, --no-weather.
ShowOptions ShowOptionsFrom(const ParsedLine& line);

}  // namespace calmora
