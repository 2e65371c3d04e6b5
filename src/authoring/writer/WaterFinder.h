// Finding the water in a photograph without being told: a still lake mirrors the scenery above
// its shore, so the rows just below the shore repeat, upside down, the rows just above it, which
// a forest's trunks or a sky's clouds do not. Below a shore so found, the water is the smooth
// area that reaches it without crossing a strong edge (boats, rocks, the far bank).
#pragma once
#include "authoring/writer/PhotoEdges.h"
#include "authoring/writer/Selection.h"
#include "platform/Bitmap32.h"

namespace calmora {

struct WaterGuess {
    Selection Water;     // nothing taken when no water was found
    int ShoreRow = -1;   // the mirror's row in picture pixels
    double Mirror = 0;   // how well the rows below it mirror those above it (0 none, 1 exactly)
};

WaterGuess FindWater(const Bitmap32& picture, const PhotoEdges& edges);

// The row where the photo's scenery meets its mirror image, or -1 when it shows none.
int FindShoreRow(const Bitmap32& picture);

}  // namespace calmora
