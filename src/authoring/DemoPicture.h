// The demo's picture and mask: a lake at dusk below hazy mountains, painted from noise as light
// would make it. The lake shows the scenery darkened, tinted and broken by waves, the moon's
// glitter path and the mirror-calm strip along the far shore that the engine's own reflection
// keeps exact.
#pragma once
#include "platform/Bitmap32.h"

namespace calmora {

// Paints both bitmaps, which must have the same size. Water starts at row 0.56 × height (row 252
// of 450); region 1 is the calm strip along the far shore, region 2 the rest of the lake.
void PaintDemoPicture(Bitmap32& picture, Bitmap32& mask);

// The first row of water, and the rows of the calm strip (region 1), for a picture `height` tall.
int DemoWaterRow(int height);
int DemoCalmRows(int height);

}  // namespace calmora
