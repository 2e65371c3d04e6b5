/*
 * Reads a monotonic millisecond counter and sleeps, by the Windows API or by POSIX calls.
 */
#include "platform/TickSource.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

namespace calmora {

uint32_t SystemTickSource::Now() {
#ifdef _WIN32
    return GetTickCount();
#else
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
#endif
}

void SystemTickSource::Sleep(uint32_t ms) {
#ifdef _WIN32
    ::Sleep(ms);
#else
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // A signal can end nanosleep early; it then leaves the remaining time in ts, so the loop
    // sleeps just the rest.
    while (nanosleep(&ts, &ts) != 0) {
    }
#endif
}

TickSource& SystemTicks() {
    static SystemTickSource ticks;
    return ticks;
}

}  // namespace calmora
