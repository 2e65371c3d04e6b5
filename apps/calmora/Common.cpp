/*
 * Turns --fit and --proportional into SceneOptions; a command calling it needs both in its table,
 * else Find throws std::logic_error.
 */
#include "Commands.h"

namespace calmora {

SceneOptions SceneOptionsFrom(const ParsedLine& line) {
    SceneOptions options;
    if (const std::optional<Size> fit = line.SizeOf("--fit")) {
        options.Fit = true;
        options.FitWidth = fit->Width;
        options.FitHeight = fit->Height;
    }
    options.Proportional = line.Has("--proportional");
    return options;
}

}  // namespace calmora
