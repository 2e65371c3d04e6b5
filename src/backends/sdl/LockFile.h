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

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace calmora::sdl
