#include "backends/wayland/WaylandOutputs.h"

#include <gtk-layer-shell.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>

namespace calmora::wayland {

WaylandSession OpenWaylandSession() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0') return WaylandSession::None;
    // GTK would fall back to X11 (XWayland) on its own; the layers exist on Wayland only.
    gdk_set_allowed_backends("wayland");
    if (!gtk_init_check(nullptr, nullptr)) return WaylandSession::None;
    return gtk_layer_is_supported() ? WaylandSession::LayerShell : WaylandSession::NoLayerShell;
}

std::vector<WaylandOutput> ListOutputs() {
    std::vector<WaylandOutput> outputs;
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) return outputs;
    const int count = gdk_display_get_n_monitors(display);
    int originX = 0;
    int originY = 0;
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        if (monitor == nullptr) continue;
        GdkRectangle logical{};
        gdk_monitor_get_geometry(monitor, &logical);
        if (logical.width <= 0 || logical.height <= 0) continue;
        WaylandOutput output;
        output.Monitor = monitor;
        output.Number = static_cast<int>(outputs.size()) + 1;
        output.Scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
        if (outputs.empty()) {
            originX = logical.x;
            originY = logical.y;
        }
        output.Area = MonitorRect{(logical.x - originX) * output.Scale, (logical.y - originY) * output.Scale,
                                  logical.width * output.Scale, logical.height * output.Scale, outputs.empty()};
        const char* model = gdk_monitor_get_model(monitor);
        output.Model = model != nullptr ? model : "";
        outputs.push_back(output);
    }
    return outputs;
}

}  // namespace calmora::wayland
