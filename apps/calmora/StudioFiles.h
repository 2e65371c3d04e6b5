// Where the studio's files are: beside the tool in the build tree, else where the install rules
// put them. `calmora studio` serves them; `calmora web` takes the wallpaper's parts from there.
#pragma once
#include <string>

namespace calmora {

struct StudioFiles {
    std::string Page;     // the page's folder; empty when neither place holds it
    std::string Players;  // the bare players' folder, when not inside the page's
};

StudioFiles FindStudio();

}  // namespace calmora
