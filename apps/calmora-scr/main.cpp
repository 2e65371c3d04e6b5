// calmora.scr: the Windows screensaver player. The system starts it with /s (show), /p HWND
// (preview), /c (settings) or /a HWND (password change); started as an .exe it shows its scene
// in a window.
#include <windows.h>

#include <commctrl.h>

#include "Win32App.h"
#include "host/StandAloneScr.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    calmora::win32::Win32App app(instance);
    return calmora::StandAloneScr(calmora::win32::CommandLineArguments(), app);
}
