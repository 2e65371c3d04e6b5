#include "platform/win32/Win32SingleInstance.h"

namespace calmora::win32 {

SingleInstance::TState Win32SingleInstance::Acquire() {
    Release();
    // Initial count 0, maximum 1: the semaphore is never waited on; its existence is the mark.
    HANDLE handle = CreateSemaphoreA(nullptr, 0, 1, kSingleInstanceName);
    if (handle == nullptr) return TState::Unavailable;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(handle);
        return TState::AlreadyRunning;
    }
    semaphore_ = handle;
    return TState::Acquired;
}

void Win32SingleInstance::Release() {
    if (semaphore_ != nullptr) {
        CloseHandle(semaphore_);
        semaphore_ = nullptr;
    }
}

}  // namespace calmora::win32
