/*
 * Turns a parsed command line into show options, and those into a loaded scene with an engine that
 * runs on a fake clock.
 */
#include "ShowSetup.h"

#include "SceneLoading.h"
#include "engine/ShowStart.h"
#include "engine/uResizer.h"
#include "platform/Random.h"

namespace calmora {

ShowOptions ShowOptionsFrom(const ParsedLine& line) {
    ShowOptions options;
    options.Scene = line.Positionals.at(0);
    options.Fit = SceneOptionsFrom(line);
    options.NoWeather = line.Has("--no-weather");
    return options;
}

bool PrepareShow(const ShowOptions& options, PreparedShow& show, std::string& error) {
    SetFixedSeed(options.Seed);
    Randomize();  // the players seed at start-up
    show.Clock = std::make_unique<FakeTickSource>(0);
    show.Project = std::make_unique<TProject>();
    // On failure `show` holds a clock and a project but a null Engine, so callers must stop at
    // false.
    if (!LoadScene(options.Scene, *show.Project, error)) return false;
    show.Project->SetSpeed(options.Speed);
    // Resized before StartShow(), so that the engine starts on the project's final size.
    if (options.Fit.Fit) ResizeProject(options.Fit.Proportional, *show.Project, options.Fit.FitWidth, options.Fit.FitHeight);
    show.Engine = StartShow(*show.Project, *show.Clock, !options.NoWeather);
    return true;
}

}  // namespace calmora
