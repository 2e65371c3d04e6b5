// Loading what the user names as SCENE into a project, as the players do.
#pragma once
#include <string>

#include "scene/uQVProject.h"

namespace calmora {

// True when the project loaded; `error` says why not.
bool LoadScene(const std::string& path, TProject& project, std::string& error);

}  // namespace calmora
