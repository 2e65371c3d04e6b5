/*
 * Rescales a scene in place: settles the target size, scales each wave's amplitude by the width
 * ratio and its jitter by the height ratio, then replaces the picture and the mask.
 */
#include "engine/uResizer.h"

#include <utility>

#include "platform/Bitmap32.h"
#include "platform/Resize.h"
#include "scene/Rounding.h"
#include "scene/uQVProject.h"

namespace calmora {

void ResizeProject(bool proportional, TProject& project, int32_t targetWidth, int32_t targetHeight) {
    Bitmap32& picture = *project.Picture;
    const int32_t w = picture.Width();
    const int32_t h = picture.Height();
    if (w <= 0 || h <= 0 || targetWidth <= 0 || targetHeight <= 0) return;
    if (proportional) {
        const double q = static_cast<double>(w) / h;
        // A picture relatively wider than the target keeps the target's width: for 800x600 into
        // 1000x1000, 800 > 600, so the height becomes 750.
        if (w > (static_cast<int64_t>(h) * targetWidth) / targetHeight) {
            targetHeight = NearestInt32((targetWidth / q));
        } else {
            targetWidth = NearestInt32((targetHeight * q));
        }
        if (targetWidth <= 0) targetWidth = 1;
        if (targetHeight <= 0) targetHeight = 1;
    }
    for (int r = 0; r < 4; ++r) {
        TWaveParam& wave = project.GetWaveParam(r);
        wave.Amplitude = NearestInt32((wave.Amplitude * (static_cast<double>(targetWidth) / w)));
        wave.Jitter = NearestInt32((wave.Jitter * (static_cast<double>(targetHeight) / h)));
    }
    if (targetWidth != w || targetHeight != h) {
        Bitmap32 resized(targetWidth, targetHeight, kWhite);
        ResizeBilinear(picture, resized);
        // The Bitmap32 object stays the same, so pointers to it hold, but a TAnimEngine using it
        // needs a new Prepare for its rows.
        picture = std::move(resized);

        Bitmap32 mask(targetWidth, targetHeight, kWhite);
        mask.StretchFrom(*project.Mask);
        *project.Mask = std::move(mask);
    }
}

}  // namespace calmora
