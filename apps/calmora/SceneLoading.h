// Loading what the user names as SCENE into a project, as the players do.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scene/uQVProject.h"

namespace calmora {

// True when the project loaded; `error` says why not.
bool LoadScene(const std::string& path, TProject& project, std::string& error);
// The same, keeping the project file's bytes (an authoring file's as packed in memory).
bool LoadSceneProject(const std::string& path, std::vector<uint8_t>& bytes, TProject& project, std::string& error);

}  // namespace calmora
