// Turns a mask picture into the run values of the project file.
#pragma once
#include <stdexcept>
#include <string>

#include "platform/Bitmap32.h"
#include "scene/uCommonConst.h"

namespace calmora {

class MaskColourError : public std::runtime_error {
public:
    MaskColourError(int x, int y, uint32_t colour);
    int X;
    int Y;
    uint32_t Colour;
};

// Black is region 0; blue, magenta, red and yellow are regions 1 to 4. Any other colour throws
// MaskColourError naming the first such pixel. Returns width, height and the runs.
TDynIntArray EncodeMask(const Bitmap32& mask);

}  // namespace calmora
