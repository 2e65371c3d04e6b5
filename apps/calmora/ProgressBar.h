// A bar of work done and the time left, redrawn in place on stderr, and only when stderr is a
// terminal: a log or a pipe gets none of it.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace calmora {

class ProgressBar {
public:
    ProgressBar(std::string unit, int64_t total);
    ~ProgressBar();  // ends the bar's line
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Update(int64_t done);

private:
    using Clock = std::chrono::steady_clock;
    std::string unit_;
    int64_t total_;
    bool shown_;
    bool drawn_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastDrawn_{};
};

// "1:05", or "1:02:05" from an hour on.
std::string ClockText(int64_t seconds);

}  // namespace calmora
