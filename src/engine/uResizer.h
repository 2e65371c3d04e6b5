// Fits a loaded scene to a window: bilinear picture, nearest-neighbour mask (region colours stay
// exact), and the two wave fields measured in pixels rescaled.
#pragma once
#include <cstdint>

namespace calmora {

class TProject;

// Sizes of 0 or less (target or picture) leave the project unchanged: nothing can be fitted.
void ResizeProject(bool proportional, TProject& project, int32_t targetWidth, int32_t targetHeight);

}  // namespace calmora
