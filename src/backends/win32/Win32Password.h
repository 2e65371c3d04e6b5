// The screensaver password services of Windows: the platform id, the desktop's
// "ScreenSaveUsePassword" registry value, "VerifyScreenSavePwd" in PASSWORD.CPL (checked before
// the show closes on the 95/98/Me family) and "PwdChangePasswordA" in MPR.DLL (the /a mode).
// Both libraries are loaded from the system directory by full path, never from the search path.
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "host/PasswordSystem.h"

namespace calmora::win32 {

// The system directory as GetSystemDirectoryA reports it (260-character buffer).
std::string SystemDirectoryA();

class Win32PasswordSystem final : public PasswordSystem {
public:
    // `parent` is asked for the show window's handle when the verifier is called.
    explicit Win32PasswordSystem(HWND* parent) : parent_(parent) {}
    ~Win32PasswordSystem() override { CloseDesktopKey(); }
    Win32PasswordSystem(const Win32PasswordSystem&) = delete;
    Win32PasswordSystem& operator=(const Win32PasswordSystem&) = delete;

    int PlatformId() override;
    bool OpenDesktopKey() override;
    std::optional<int32_t> ReadUsePassword() override;
    void CloseDesktopKey() override;
    std::string SystemDirectory() override { return SystemDirectoryA(); }
    VerifyResult VerifyPassword(const std::string& libraryPath) override;

private:
    HWND* parent_;
    HKEY key_ = nullptr;
};

// Calls "PwdChangePasswordA" of MPR.DLL with the provider "SCRSAVE" and `parent`; silently
// nothing when the library or its entry point is missing.
void ChangeScreenSaverPassword(HWND parent);

}  // namespace calmora::win32
