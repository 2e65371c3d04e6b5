/*
 * Asks the X server for its monitor rectangles over a connection that lives for one call.
 * X11Monitors wraps that connection in a MonitorSource and hands it to ListMonitors, which picks
 * among the RandR, Xinerama and whole-screen answers. An empty optional means that the extension
 * cannot answer.
 */
#include "backends/sdl/X11Monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include "backends/sdl/MonitorList.h"

namespace calmora::sdl {
namespace {

class XServerMonitors final : public MonitorSource {
public:
    explicit XServerMonitors(Display* display) : display_(display) {}

    std::optional<std::vector<MonitorRect>> RandrMonitors() override {
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        // XRRGetMonitors needs RandR 1.5: 1.4 is turned down by its minor number, 1.5 passes, and
        // 2.0 passes on its major number alone.
        if (XRRQueryExtension(display_, &event, &error) == False || XRRQueryVersion(display_, &major, &minor) == 0 ||
            (major < 2 && (major < 1 || minor < 5))) {
            return std::nullopt;
        }
        int count = 0;
        // True leaves out inactive monitors.
        XRRMonitorInfo* info = XRRGetMonitors(display_, DefaultRootWindow(display_), True, &count);
        if (info == nullptr) return std::nullopt;
        std::vector<MonitorRect> monitors;
        for (int i = 0; i < count; ++i) {
            monitors.push_back({info[i].x, info[i].y, info[i].width, info[i].height, info[i].primary != 0});
        }
        XRRFreeMonitors(info);
        return monitors;
    }

    std::optional<std::vector<MonitorRect>> XineramaHeads() override {
        int event = 0;
        int error = 0;
        // The extension can be present yet switched off, so both are asked.
        if (XineramaQueryExtension(display_, &event, &error) == False || XineramaIsActive(display_) == False) {
            return std::nullopt;
        }
        int count = 0;
        XineramaScreenInfo* heads = XineramaQueryScreens(display_, &count);
        if (heads == nullptr) return std::nullopt;
        std::vector<MonitorRect> monitors;
        // Xinerama carries no primary flag, so head 0 is marked as primary.
        for (int i = 0; i < count; ++i) monitors.push_back({heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height, i == 0});
        XFree(heads);
        return monitors;
    }

    MonitorRect Screen() override {
        const int screen = DefaultScreen(display_);
        return {0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen), true};
    }

private:
    Display* display_;
};

}  // namespace

std::vector<MonitorRect> X11Monitors() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return {};
    XServerMonitors source(display);
    std::vector<MonitorRect> monitors = ListMonitors(source);
    // The source only borrows the connection, so it closes after ListMonitors has finished asking.
    XCloseDisplay(display);
    return monitors;
}

}  // namespace calmora::sdl
