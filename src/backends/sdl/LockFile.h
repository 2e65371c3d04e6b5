// The single-instance guard of the Linux player: a lock file held with flock in the user's private
// temporary folder. The lock goes with the process, however it ends.
#pragma once
#include <string>

#include "host/SingleInstance.h"

namespace calmora::sdl {

class LockFileInstance final : public SingleInstance {
public:
    // `path` is the lock file; empty means no guard can be had.
    explicit LockFileInstance(std::string path) : path_(std::move(path)) {}
    ~LockFileInstance() override { Release(); }
    LockFileInstance(const LockFileInstance&) = delete;
    LockFileInstance& operator=(const LockFileInstance&) = delete;

    AcquireResult Acquire() override;
    void Release() override;
    // Writes this process's id into the held lock file, for StopLockHolder.
    void RecordOwner();

private:
    std::string path_;
    int fd_ = -1;
};

enum class StopResult {
    NoneRunning,  // nobody holds the lock
    Stopped,      // its holder got SIGTERM and let the lock go
    StillRunning, // its holder got SIGTERM and still holds the lock after the wait
};

// Sends SIGTERM to the process that holds the lock at `path` (as RecordOwner wrote it) and waits
// up to `seconds` for the lock to go.
StopResult StopLockHolder(const std::string& path, int seconds);

}  // namespace calmora::sdl
