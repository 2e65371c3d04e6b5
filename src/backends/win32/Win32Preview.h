// The host window of the still preview (/p HWND): a window of another program, typically the
// little monitor in the display settings.
#pragma once
#include <windows.h>

#include "host/StandAloneScr.h"

namespace calmora::win32 {

class Win32PreviewTarget final : public PreviewTarget {
public:
    explicit Win32PreviewTarget(HWND host) : host_(host) {}

    bool Exists() override { return IsWindow(host_) != FALSE; }
    bool IsVisible() override { return IsWindowVisible(host_) != FALSE; }
    void ProcessMessages() override;
    int Width() override;
    int Height() override;
    void Draw(const Bitmap32& picture) override;

private:
    HWND host_;
};

}  // namespace calmora::win32
