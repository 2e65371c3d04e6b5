/*
 * Gives the host the system calls behind the screensaver password, reading the setting through a
 * registry key held open between OpenDesktopKey and CloseDesktopKey. The verifying and changing
 * functions are looked up by name at each call, and their library is released right after use.
 */
#include "backends/win32/Win32Password.h"

namespace calmora::win32 {

std::string SystemDirectoryA() {
    char buffer[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryA(buffer, MAX_PATH);
    // On success the length excludes the terminator, so it is at most 259 here; for a buffer that
    // is too small it is the size needed, and the buffer holds no path.
    if (length == 0 || length >= MAX_PATH) return {};
    return std::string(buffer, length);
}

int Win32PasswordSystem::PlatformId() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Without a version the answer is 0, which is neither the 95/98/Me family (1) nor the NT
    // family (2).
    if (!GetVersionExA(&info)) return 0;
#pragma GCC diagnostic pop
    return static_cast<int>(info.dwPlatformId);
}

bool Win32PasswordSystem::OpenDesktopKey() {
    // A key left open by an earlier call is closed first, so opening twice does not leak a handle.
    CloseDesktopKey();
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    key_ = key;
    return true;
}

std::optional<int32_t> Win32PasswordSystem::ReadUsePassword() {
    if (key_ == nullptr) return std::nullopt;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LONG result = RegQueryValueExA(key_, "ScreenSaveUsePassword", nullptr, &type,
                                         reinterpret_cast<BYTE*>(&value), &size);
    // Only a 32-bit integer counts; a missing value or one of another type asks for nothing.
    if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return std::nullopt;
    return static_cast<int32_t>(value);
}

void Win32PasswordSystem::CloseDesktopKey() {
    if (key_ != nullptr) {
        RegCloseKey(key_);
        key_ = nullptr;
    }
}

PasswordSystem::VerifyResult Win32PasswordSystem::VerifyPassword(const std::string& libraryPath) {
    HMODULE library = LoadLibraryA(libraryPath.c_str());
    if (library == nullptr) return VerifyResult::NotLoaded;
    using VerifyFunction = BOOL(WINAPI*)(HWND);
    auto verify = reinterpret_cast<VerifyFunction>(reinterpret_cast<void*>(GetProcAddress(library, "VerifyScreenSavePwd")));
    VerifyResult result = VerifyResult::NoEntryPoint;
    // parent_ is followed only now, because the window handle it points to may have been set or
    // changed since construction.
    if (verify != nullptr) result = verify(parent_ != nullptr ? *parent_ : nullptr) ? VerifyResult::Accepted : VerifyResult::Refused;
    // The library has to stay loaded until verify has returned, since its code runs during the
    // call.
    FreeLibrary(library);
    return result;
}

void ChangeScreenSaverPassword(HWND parent) {
    const std::string path = SystemLibraryPath(SystemDirectoryA(), "MPR.DLL");
    HMODULE library = LoadLibraryA(path.c_str());
    if (library == nullptr) return;
    using ChangeFunction = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, LPVOID);
    auto change = reinterpret_cast<ChangeFunction>(reinterpret_cast<void*>(GetProcAddress(library, "PwdChangePasswordA")));
    // The result is not passed on, so the caller cannot tell a changed password from a cancelled
    // dialog.
    if (change != nullptr) change("SCRSAVE", parent, 0, nullptr);
    FreeLibrary(library);
}

}  // namespace calmora::win32
