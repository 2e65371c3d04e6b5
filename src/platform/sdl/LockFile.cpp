/*
 * Takes an exclusive, non-blocking flock on the file at path_ and keeps it while fd_ stays open,
 * so another instance trying the same file learns at once that one is running.
 */
#include "platform/sdl/LockFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace calmora {

SingleInstance::TState LockFileInstance::Acquire() {
    if (fd_ >= 0) return TState::Acquired;
    if (path_.empty()) return TState::Unavailable;
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return TState::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may change errno, so the flock error is saved first.
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? TState::AlreadyRunning : TState::Unavailable;
    }
    fd_ = fd;
    return TState::Acquired;
}

void LockFileInstance::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace calmora
