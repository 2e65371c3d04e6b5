// The single-instance guard on Windows: the named semaphore "QVStndAlneScreenSaverSemaphore".
#pragma once
#include <windows.h>

#include "host/SingleInstance.h"

namespace calmora::win32 {

// Holds at most one semaphore handle, from a successful Acquire until Release or destruction;
// copying is deleted because two owners would close it twice.
class Win32SingleInstance final : public SingleInstance {
public:
    Win32SingleInstance() = default;
    ~Win32SingleInstance() override { Release(); }
    Win32SingleInstance(const Win32SingleInstance&) = delete;
    Win32SingleInstance& operator=(const Win32SingleInstance&) = delete;

    AcquireResult Acquire() override;
    void Release() override;

private:
    // Null while nothing is held.
    HANDLE semaphore_ = nullptr;
};

}  // namespace calmora::win32
