#include "backends/win32/Win32SingleInstance.h"

namespace calmora::win32 {

SingleInstance::AcquireResult Win32SingleInstance::Acquire() {
    Release();
    // Initial count 0, maximum 1: the semaphore is never waited on; its existence is the mark.
    HANDLE handle = CreateSemaphoreA(nullptr, 0, 1, kSingleInstanceName);
    if (handle == nullptr) return AcquireResult::Unavailable;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(handle);
        return AcquireResult::AlreadyRunning;
    }
    semaphore_ = handle;
    return AcquireResult::Acquired;
}

void Win32SingleInstance::Release() {
    if (semaphore_ != nullptr) {
        CloseHandle(semaphore_);
        semaphore_ = nullptr;
    }
}

}  // namespace calmora::win32
