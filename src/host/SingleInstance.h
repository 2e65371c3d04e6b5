// The guard that keeps a second screensaver of this program from starting while one runs: the
// named semaphore "QVStndAlneScreenSaverSemaphore" on Windows, a lock file held with flock in the
// private temporary folder on Linux.
#pragma once

namespace calmora {

constexpr char kSingleInstanceName[] = "QVStndAlneScreenSaverSemaphore";

class SingleInstance {
public:
    enum class AcquireResult {
        Acquired,        // this process holds the guard until Release or its end
        AlreadyRunning,  // another instance holds it: end at once, silently
        Unavailable,     // the guard cannot be had: run without it
    };
    virtual ~SingleInstance() = default;
    virtual AcquireResult Acquire() = 0;
    // Gives the guard back; harmless when it was not acquired.
    virtual void Release() = 0;
};

}  // namespace calmora
