// Writes a scene back into its authoring form.
#pragma once
#include <string>

namespace calmora {

// SCENE is a project file or a file with a package. Writes DIR/scene.ini, picture.jpg,
// thumbnail.jpg, mask.png and sound1.wav... (named by position). Throws on failure; the message
// names what could not be read or written.
void UnpackScene(const std::string& scenePath, const std::string& folder);

}  // namespace calmora
