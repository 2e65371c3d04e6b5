#include "backends/sdl/LockFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace calmora::sdl {

SingleInstance::AcquireResult LockFileInstance::Acquire() {
    if (fd_ >= 0) return AcquireResult::Acquired;
    if (path_.empty()) return AcquireResult::Unavailable;
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return AcquireResult::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? AcquireResult::AlreadyRunning : AcquireResult::Unavailable;
    }
    fd_ = fd;
    return AcquireResult::Acquired;
}

void LockFileInstance::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace calmora::sdl
