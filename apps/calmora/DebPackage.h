// `calmora pack --deb`: the scene's Debian package (authoring/SceneDebian) built by dpkg-deb.
#pragma once
#include <string>

#include "authoring/writer/SceneDebian.h"

namespace calmora {

// Writes the package with dpkg-deb; false with `error` set when it cannot.
bool WriteSceneDeb(const SceneDeb& deb, const std::string& out, std::string& error);

}  // namespace calmora
