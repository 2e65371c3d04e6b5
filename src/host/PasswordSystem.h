// The system services the close query asks on the platform family with id 1 (the 95/98/Me
// family): the platform id, the desktop's "ScreenSaveUsePassword" registry value, and the
// screensaver password verifier "VerifyScreenSavePwd" in "PASSWORD.CPL". On every other system
// PlatformId is not 1 and nothing else is asked.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace calmora {

class PasswordSystem {
public:
    virtual ~PasswordSystem() = default;

    // The operating system's platform identifier (1: the 95/98/Me family; Linux reports 0).
    virtual int PlatformId() = 0;

    // Opens "Control Panel\Desktop" under HKEY_CURRENT_USER without creating it; false when it
    // cannot be opened.
    virtual bool OpenDesktopKey() = 0;
    // The 32-bit integer value "ScreenSaveUsePassword" of the open key; nothing when it is
    // missing or of another type. May throw.
    virtual std::optional<int32_t> ReadUsePassword() = 0;
    // Releases the key (also when it could not be opened).
    virtual void CloseDesktopKey() = 0;

    // The system directory as the system reports it (it may or may not end with "\").
    virtual std::string SystemDirectory() = 0;

    enum class VerifyResult { NotLoaded, NoEntryPoint, Accepted, Refused };
    // Loads the library at `libraryPath`, calls its "VerifyScreenSavePwd" with the show window as
    // parent (blocking until the user has answered) and frees the library. May throw.
    virtual VerifyResult VerifyPassword(const std::string& libraryPath) = 0;
};

// A system that never asks for a password (Linux, tests).
class NoPasswordSystem final : public PasswordSystem {
public:
    int PlatformId() override { return 0; }
    bool OpenDesktopKey() override { return false; }
    std::optional<int32_t> ReadUsePassword() override { return std::nullopt; }
    void CloseDesktopKey() override {}
    std::string SystemDirectory() override { return {}; }
    VerifyResult VerifyPassword(const std::string&) override { return VerifyResult::NotLoaded; }
};

// `directory` + "\" (unless it is empty or already ends with one) + `library`.
std::string SystemLibraryPath(const std::string& directory, const std::string& library);

}  // namespace calmora
