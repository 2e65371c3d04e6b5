/*
 * Describes a Bitmap32 to GDI as an uncompressed top-down DIB and hands its pixels over directly,
 * either at their own size or stretched. Both copy functions build the header anew for each call
 * and do nothing for a null DC or an empty bitmap, so callers can pass on the result of GetDC
 * unchecked.
 */
#include "backends/win32/Win32Dib.h"

namespace calmora::win32 {

BITMAPINFO DibInfoOf(const Bitmap32& bitmap) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = bitmap.Width();
    info.bmiHeader.biHeight = -bitmap.Height();  // negative: the first row is the top one
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

void CopyToDC(HDC dc, const Bitmap32& bitmap, int x, int y) {
    if (dc == nullptr || bitmap.Empty()) return;
    const BITMAPINFO info = DibInfoOf(bitmap);
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(bitmap.Width()), static_cast<DWORD>(bitmap.Height()), 0, 0, 0,
                      static_cast<UINT>(bitmap.Height()), bitmap.Bits(), &info, DIB_RGB_COLORS);
}

void StretchToDC(HDC dc, const Bitmap32& bitmap, int width, int height) {
    if (dc == nullptr || bitmap.Empty() || width <= 0 || height <= 0) return;
    const BITMAPINFO info = DibInfoOf(bitmap);
    // The default mode of a DC combines dropped rows and columns with their neighbours, which
    // spoils colours when shrinking; COLORONCOLOR simply leaves them out.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, 0, 0, width, height, 0, 0, bitmap.Width(), bitmap.Height(), bitmap.Bits(), &info, DIB_RGB_COLORS,
                  SRCCOPY);
}

}  // namespace calmora::win32
