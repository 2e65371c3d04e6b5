/*
 * Keeps one player running at a time and lets another process end the one that does. Acquire takes
 * an exclusive flock without waiting, RecordOwner then writes the process id into the locked file,
 * and StopLockHolder reads that id, sends SIGTERM and polls the lock until it goes. The lock tells
 * whether a player runs, not the file's presence, so a file left behind blocks nobody.
 */
#include "backends/sdl/LockFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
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
        // close may change errno, so it is saved first.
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

void LockFileInstance::RecordOwner() {
    if (fd_ < 0) return;
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // Without the id, --stop finds nobody to stop; the lock itself still holds.
    }
}

namespace {

// Whether someone holds the lock at `path`.
bool Held(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // A shared lock fails with EWOULDBLOCK while another descriptor has the exclusive one; if
    // granted, close drops it at once.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

}  // namespace

StopResult StopLockHolder(const std::string& path, int seconds) {
    if (path.empty() || !Held(path)) return StopResult::NoneRunning;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return StopResult::NoneRunning;
    char text[32] = {};
    const ssize_t length = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    const long pid = length > 0 ? std::strtol(text, nullptr, 10) : 0;
    // An empty file or text without a number gives 0. kill would take 0 or a negative id as a
    // process group, so nothing is signalled.
    if (pid <= 1) return StopResult::StillRunning;
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    for (int waited = 0; waited < seconds * 10; ++waited) {
        if (!Held(path)) return StopResult::Stopped;
        ::usleep(100000);
    }
    return Held(path) ? StopResult::StillRunning : StopResult::Stopped;
}

}  // namespace calmora::sdl
