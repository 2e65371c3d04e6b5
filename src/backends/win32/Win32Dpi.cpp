/*
 * Finds the DPI of a window and applies it to layout boxes and window frames, using newer system
 * functions where they exist. Each lookup result sits in a function-local static, so the search
 * happens once, on first use, and a missing function is remembered as null too. WindowDpi tries
 * its sources from the most to the least specific and goes on to the next when one is missing or
 * fails.
 */
#include "backends/win32/Win32Dpi.h"

namespace calmora::win32 {
namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using SetDialogDpiChangeBehaviorFunction = BOOL(WINAPI*)(HWND, int, int);

constexpr int kEffectiveDpi = 0;          // MDT_EFFECTIVE_DPI
constexpr int kDialogDisableAll = 0x0001;  // DDC_DISABLE_ALL

// A function of a system library, or nullptr on a Windows version without it. The libraries stay
// loaded for the whole run (user32 always is; shcore is loaded once and never freed, as its
// functions may be called at any time).
template <typename Function>
Function SystemFunction(const char* library, const char* name, bool load) {
    // GetModuleHandleA only finds a library that is already loaded, which is enough for user32;
    // shcore may not be, so it needs the load.
    HMODULE module = load ? LoadLibraryA(library) : GetModuleHandleA(library);
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

UINT ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    // Without a usable answer the layout stays at its unscaled 96-DPI size.
    return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

}  // namespace

UINT WindowDpi(HWND window) {
    static const auto forWindow = SystemFunction<GetDpiForWindowFunction>("user32.dll", "GetDpiForWindow", false);
    if (forWindow != nullptr) {
        const UINT dpi = forWindow(window);
        if (dpi > 0) return dpi;
    }
    static const auto forMonitor = SystemFunction<GetDpiForMonitorFunction>("shcore.dll", "GetDpiForMonitor", true);
    if (forMonitor != nullptr) {
        UINT x = 0;
        UINT y = 0;
        if (SUCCEEDED(forMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &x, &y)) && y > 0) {
            return y;
        }
    }
    return ScreenDpi();
}

RECT ScaledRect(const LayoutBox& box, UINT dpi) {
    const int left = ScaleToDpi(box.Left, dpi);
    const int top = ScaleToDpi(box.Top, dpi);
    // Scaling the right edge directly could change the size by a pixel. At 120 DPI a box with left
    // 1 and width 5 gets left 1 and width 6, so right is 7; scaling the edge 6 gives 7.5, rounded
    // to 8, and a width of 7.
    return RECT{left, top, left + ScaleToDpi(box.Width, dpi), top + ScaleToDpi(box.Height, dpi)};
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) {
    static const auto forDpi =
        SystemFunction<AdjustWindowRectExForDpiFunction>("user32.dll", "AdjustWindowRectExForDpi", false);
    if (forDpi != nullptr && forDpi(&rect, style, FALSE, exStyle, dpi)) return;
    // Reached when the DPI-aware function is missing or fails; the frame metrics are then the
    // system's and dpi plays no part.
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

void TakeOverDialogScaling(HWND dialog) {
    static const auto behaviour =
        SystemFunction<SetDialogDpiChangeBehaviorFunction>("user32.dll", "SetDialogDpiChangeBehavior", false);
    if (behaviour != nullptr) behaviour(dialog, kDialogDisableAll, kDialogDisableAll);
}

}  // namespace calmora::win32
