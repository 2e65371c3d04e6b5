// The Linux player's monitor list over a fake server: RandR 1.5 monitors where the server answers,
// else Xinerama heads, else the screen; primary first, no empty or repeated rectangles.
#include <gtest/gtest.h>

#include "backends/sdl/MonitorList.h"

namespace calmora::sdl {
namespace {

// The fields are the server's answers, set before ListMonitors is called. An empty optional means
// the server lacks the extension, while an empty vector is an answer that names no monitor; the
// cases expect the list to fall through to the next source for both.
class FakeServer final : public MonitorSource {
public:
    std::optional<std::vector<MonitorRect>> Randr;
    std::optional<std::vector<MonitorRect>> Xinerama;
    // Wide enough for the 1280 and 1024 pixel monitors below side by side. It is not flagged
    // primary, yet the cases expect a star on it, so ListMonitors has to set the mark itself.
    MonitorRect Whole{0, 0, 2304, 800, false};
    std::optional<std::vector<MonitorRect>> RandrMonitors() override { return Randr; }
    std::optional<std::vector<MonitorRect>> XineramaHeads() override { return Xinerama; }
    MonitorRect Screen() override { return Whole; }
};

// Puts order, geometry and primary mark into one string, so one comparison checks all three. Each
// entry ends in a space, which the expected strings need too, and a negative position keeps its
// sign after the plus: -1920 gives "+-1920".
std::string Describe(const std::vector<MonitorRect>& monitors) {
    std::string text;
    for (const MonitorRect& m : monitors) {
        text += std::to_string(m.Width) + "x" + std::to_string(m.Height) + "+" + std::to_string(m.Left) + "+" +
                std::to_string(m.Top) + (m.Primary ? "*" : "") + " ";
    }
    return text;
}

struct ListCase {
    const char* Name;
    std::optional<std::vector<MonitorRect>> Randr;
    std::optional<std::vector<MonitorRect>> Xinerama;
    std::string Expected;  // "WxH+X+Y" each, "*" on the primary
};

const MonitorRect kLeft{0, 0, 1280, 800, false};
const MonitorRect kRight{1280, 0, 1024, 768, false};
const MonitorRect kRightPrimary{1280, 0, 1024, 768, true};

// In the clone case an empty rectangle carries the primary flag; it must be dropped without taking
// the mark along, so the star lands on the 1280x800 monitor.
const ListCase kCases[] = {
    {"RandR's monitors, its primary first", std::vector<MonitorRect>{kLeft, kRightPrimary}, std::vector<MonitorRect>{kLeft},
     "1024x768+1280+0* 1280x800+0+0 "},
    {"RandR without a primary: its first", std::vector<MonitorRect>{kRight, kLeft}, std::nullopt,
     "1024x768+1280+0* 1280x800+0+0 "},
    {"RandR with a monitor left of the origin", std::vector<MonitorRect>{{-1920, -200, 1920, 1080, false}, {0, 0, 1280, 1024, true}},
     std::nullopt, "1280x1024+0+0* 1920x1080+-1920+-200 "},
    {"RandR's clones and empty monitors dropped",
     std::vector<MonitorRect>{kLeft, {0, 0, 0, 0, true}, {0, 0, 1280, 800, true}, kRight}, std::nullopt,
     "1280x800+0+0* 1024x768+1280+0 "},
    {"RandR with no monitor: Xinerama", std::vector<MonitorRect>{}, std::vector<MonitorRect>{kLeft, kRight},
     "1280x800+0+0* 1024x768+1280+0 "},
    {"no RandR 1.5: Xinerama, head 0 primary", std::nullopt, std::vector<MonitorRect>{kRight, kLeft},
     "1024x768+1280+0* 1280x800+0+0 "},
    {"neither: the screen", std::nullopt, std::nullopt, "2304x800+0+0* "},
    {"nothing usable anywhere: the screen", std::vector<MonitorRect>{{0, 0, 0, 5, false}}, std::vector<MonitorRect>{},
     "2304x800+0+0* "},
};

TEST(MonitorList, RandrElseXineramaElseTheScreen) {
    for (const ListCase& c : kCases) {
        // A new server for each case, so no answer is left over from the one before.
        FakeServer server;
        server.Randr = c.Randr;
        server.Xinerama = c.Xinerama;
        EXPECT_EQ(Describe(ListMonitors(server)), c.Expected) << c.Name;
    }
}

}  // namespace
}  // namespace calmora::sdl
