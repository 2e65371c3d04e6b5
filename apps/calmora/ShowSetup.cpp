#include "ShowSetup.h"

#include "SceneLoading.h"
#include "engine/uResizer.h"
#include "platform/Random.h"

namespace calmora {

bool TakeShowOption(const Args& args, size_t& i, ShowOptions& options) {
    const std::string& a = args[i];
    auto next = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
        return args[++i];
    };
    if (a == "--fit") {
        const std::string& v = next();
        if (!ParseSize(v, options.Fit.FitWidth, options.Fit.FitHeight)) throw UsageError("--fit needs WxH, not '" + v + "'");
        options.Fit.Fit = true;
    } else if (a == "--proportional") {
        options.Fit.Proportional = true;
    } else if (a == "--no-weather") {
        options.NoWeather = true;
    } else if (a == "--speed") {
        options.Speed = ParsePositive(a, next(), 0);
    } else if (a == "--seed") {
        options.Seed = static_cast<uint32_t>(ParsePositive(a, next(), 0));
    } else {
        return false;
    }
    return true;
}

bool PrepareShow(const ShowOptions& options, PreparedShow& show, std::string& error) {
    SetFixedSeed(options.Seed);
    Randomize();  // the players seed at start-up
    show.Clock = std::make_unique<FakeTickSource>(0);
    show.Project = std::make_unique<TProject>();
    if (!LoadScene(options.Scene, *show.Project, error)) return false;
    show.Project->SetSpeed(options.Speed);
    if (options.Fit.Fit) ResizeProject(options.Fit.Proportional, *show.Project, options.Fit.FitWidth, options.Fit.FitHeight);
    show.Engine = std::make_unique<TAnimEngine>(*show.Clock);
    show.Engine->SetProject(show.Project.get());
    show.Engine->Prepare();
    show.Engine->EnableWeather(show.Project->Weather->Kind > 0 && !options.NoWeather);
    return true;
}

}  // namespace calmora
