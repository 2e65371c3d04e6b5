// Our 32-bit bitmaps on a device context: top-down 32-bit DIBs, so a whole frame goes to the
// screen in one call without a conversion or an intermediate bitmap.
#pragma once
#include <windows.h>

#include "platform/Bitmap32.h"

namespace calmora::win32 {

// The header that describes `bitmap` as a top-down 32-bit DIB.
BITMAPINFO DibInfoOf(const Bitmap32& bitmap);

// One-to-one copy of the whole bitmap with its top-left corner at (x, y), clipped by GDI.
void CopyToDC(HDC dc, const Bitmap32& bitmap, int x, int y);

// Plain stretched copy (pixels dropped or repeated, no smoothing) of the whole bitmap into the
// rectangle (0, 0, width, height).
void StretchToDC(HDC dc, const Bitmap32& bitmap, int width, int height);

}  // namespace calmora::win32
