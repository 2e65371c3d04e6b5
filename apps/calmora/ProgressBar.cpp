/*
 * Draws a text bar with a count and an estimate of the time left, rewriting one line of stderr
 * through a leading carriage return. The estimate counts from start_, set when the object is
 * built, so the bar is best made just before the work begins.
 */
#include "ProgressBar.h"

#include <unistd.h>

#include <cstdio>

namespace calmora {
namespace {
constexpr int kBarWidth = 30;
// Often enough to look alive, seldom enough to cost nothing beside the work.
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
}  // namespace

std::string ClockText(int64_t seconds) {
    char text[32];
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
    }
    return text;
}

// A total of zero or less becomes 1, which keeps the divisor in Update() valid.
ProgressBar::ProgressBar(std::string unit, int64_t total)
    : unit_(std::move(unit)), total_(total > 0 ? total : 1), shown_(isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() {
    if (drawn_) std::fputc('\n', stderr);
}

void ProgressBar::Update(int64_t done) {
    if (!shown_) return;
    const Clock::time_point now = Clock::now();
    // The first call and a call that reaches the total skip the throttle, so the finished bar is
    // drawn even right after another redraw.
    if (drawn_ && done < total_ && now - lastDrawn_ < kRedrawEvery) return;
    lastDrawn_ = now;
    drawn_ = true;
    // Rounds down: 15 of 60 fills 15 * 30 / 60 = 7 cells and leaves 23. `done` must lie within 0
    // and total_, or one of the two lengths goes negative.
    const auto filled = static_cast<int>(done * kBarWidth / total_);
    const std::string bar = std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(kBarWidth - filled), '-');
    const double spent = std::chrono::duration<double>(now - start_).count();
    std::string left = "--:--";
    // Average time per unit so far times the units left: 10 s for 20 of 60 gives 0.5 * 40, shown
    // as 0:20.
    if (done > 0) left = ClockText(static_cast<int64_t>(spent / static_cast<double>(done) * static_cast<double>(total_ - done) + 0.5));
    std::fprintf(stderr, "\r[%s] %lld/%lld %s, %s left ", bar.c_str(), static_cast<long long>(done),
                 static_cast<long long>(total_), unit_.c_str(), left.c_str());
    std::fflush(stderr);
}

}  // namespace calmora
