// The demo scene, generated from code: a lake at dusk below layered mountains and a moon.
#pragma once
#include <string>

namespace calmora {

constexpr int kDemoWidth = 800;
constexpr int kDemoHeight = 450;

// Writes DIR/scene.ini, DIR/snow.ini, lake.jpg, mask.png, water.wav and bird.wav. Deterministic:
// the same bytes on every run. Throws std::runtime_error naming a file that cannot be written.
void WriteDemoScene(const std::string& folder);

}  // namespace calmora
