/*
 * Picks the monitors from the first source that gives a usable list: RandR, then Xinerama, then
 * the whole screen. Tidy cleans the first two, and a list that it leaves empty counts as no
 * answer, so the next source is asked.
 */
#include "backends/sdl/MonitorList.h"

#include <algorithm>

namespace calmora::sdl {
namespace {

bool SameArea(const MonitorRect& a, const MonitorRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}

// Drops empty and repeated rectangles; the primary (the marked one, else the first) comes first
// and is the only one marked.
std::vector<MonitorRect> Tidy(const std::vector<MonitorRect>& listed) {
    std::vector<MonitorRect> kept;
    for (const MonitorRect& m : listed) {
        if (m.Width <= 0 || m.Height <= 0) continue;
        const auto same = std::find_if(kept.begin(), kept.end(), [&](const MonitorRect& k) { return SameArea(k, m); });
        if (same != kept.end()) {
            // A cloned output may carry the mark on its second entry; the kept one takes it over.
            same->Primary = same->Primary || m.Primary;
            continue;
        }
        kept.push_back(m);
    }
    if (kept.empty()) return kept;
    auto primary = std::find_if(kept.begin(), kept.end(), [](const MonitorRect& m) { return m.Primary; });
    if (primary == kept.end()) primary = kept.begin();
    // Moves the primary to the front and keeps the others in order: A, B, C with C primary becomes
    // C, A, B.
    std::rotate(kept.begin(), primary, primary + 1);
    for (size_t i = 0; i < kept.size(); ++i) kept[i].Primary = i == 0;
    return kept;
}

}  // namespace

std::vector<MonitorRect> ListMonitors(MonitorSource& source) {
    if (auto randr = source.RandrMonitors()) {
        std::vector<MonitorRect> monitors = Tidy(*randr);
        if (!monitors.empty()) return monitors;
    }
    if (auto heads = source.XineramaHeads()) {
        // Head 0 is marked before Tidy, so if its rectangle is empty the first head left becomes
        // primary.
        for (MonitorRect& head : *heads) head.Primary = false;
        if (!heads->empty()) heads->front().Primary = true;
        std::vector<MonitorRect> monitors = Tidy(*heads);
        if (!monitors.empty()) return monitors;
    }
    MonitorRect screen = source.Screen();
    screen.Primary = true;
    return {screen};
}

}  // namespace calmora::sdl
