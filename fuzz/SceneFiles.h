// The fixed files that sit beside every fuzzed scene.ini: valid pictures, masks, thumbnails and
// clips (and a few that are valid files but wrong for a scene), made by code.
#pragma once
#include <string>

namespace calmora::fuzz {

constexpr int kScenePictureWidth = 32;
constexpr int kScenePictureHeight = 18;

// Writes lake.jpg, lake.png, mask.png (regions 0..2), mask4.png (regions 0..4), small-mask.png
// (another size), odd-mask.png (a colour that is no region), thumb.jpg, thumb.png, water.wav,
// bird.wav, stereo.wav, cut.jpg (a JPEG cut short) into `folder`.
void WriteSceneFiles(const std::string& folder);

}  // namespace calmora::fuzz
