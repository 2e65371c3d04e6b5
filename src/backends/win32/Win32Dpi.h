// The DPI a window is shown at, for windows that lay themselves out: the program declares itself
// aware of each monitor's DPI, so Windows does not scale its windows, and a dialog of 96-DPI
// pixel positions has to scale them itself. The newer functions are looked up when the program
// starts using them, so it still runs on Windows versions without them.
#pragma once
#include <windows.h>

#include "host/ConfigLayout.h"

namespace calmora::win32 {

constexpr UINT kBaseDpi = 96;

// The DPI of the monitor the window is on: GetDpiForWindow (Windows 10), else GetDpiForMonitor
// (Windows 8.1), else the screen's LOGPIXELSY, which the whole desktop shares.
UINT WindowDpi(HWND window);

// A 96-DPI length at `dpi`, rounded to the nearest pixel (halves away from zero).
inline int ScaleToDpi(int value, UINT dpi) { return MulDiv(value, static_cast<int>(dpi), static_cast<int>(kBaseDpi)); }
// A box of the layout at `dpi`, as a RECT (left, top, right, bottom): the edges are the scaled
// position and the scaled size, so that a control is as large as its 96-DPI size scaled.
RECT ScaledRect(const LayoutBox& box, UINT dpi);

// AdjustWindowRectEx with the frame metrics of `dpi` where Windows has them (Windows 10).
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi);

// Tells the dialog manager to leave a dialog alone when it moves to a monitor of another DPI
// (Windows 10 1703): the dialog lays itself out again on WM_DPICHANGED.
void TakeOverDialogScaling(HWND dialog);

}  // namespace calmora::win32
