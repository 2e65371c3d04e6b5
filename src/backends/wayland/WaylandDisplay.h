// The player's own connection to the Wayland compositor (wayland-client, no toolkit): the globals
// it offers, its outputs with their names, logical places and scale factors, the seat's keyboard and
// pointer routed to the surface they are over, and the connection's events read while GLib's main
// loop runs (the battery watch's D-Bus lives there too).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct wl_keyboard;
struct wl_pointer;
struct wl_surface;
struct wl_output;
struct wl_interface;
struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
typedef struct _GSource GSource;

namespace calmora::wayland {

// What the user does over a surface; x and y are the pointer's, in the surface's real pixels.
enum class InputKind { Key, Button, Motion };

// A surface of ours that hears input (LayerSurface).
class InputTarget {
public:
    virtual ~InputTarget() = default;
    virtual void Heard(InputKind kind, double x, double y) = 0;
    // The pointer came over the surface: whether it should be hidden there.
    virtual bool HidesCursor() const = 0;
};

// An output as the compositor describes it, in its logical units (its scale factor not applied).
class WaylandDisplay;

struct OutputState {
    WaylandDisplay* Owner = nullptr;
    wl_output* Output = nullptr;
    uint32_t Global = 0;
    zxdg_output_v1* XdgOutput = nullptr;
    int X = 0, Y = 0;                    // logical place (xdg-output, else wl_output's geometry)
    int Width = 0, Height = 0;           // logical size (xdg-output, else the mode over the scale)
    int ModeWidth = 0, ModeHeight = 0;   // the current mode, in pixels
    int Scale = 1;
    bool HasLogicalSize = false;
    bool Done = false;                   // described at least once
    std::string Name;                    // "HEADLESS-1", "DP-2"
    std::string Model;
};

class WaylandDisplay {
public:
    // Connects to $WAYLAND_DISPLAY and learns its globals and outputs; nullptr when none connects.
    static std::unique_ptr<WaylandDisplay> Connect();
    ~WaylandDisplay();
    WaylandDisplay(const WaylandDisplay&) = delete;
    WaylandDisplay& operator=(const WaylandDisplay&) = delete;

    bool HasLayerShell() const { return layerShell_ != nullptr; }
    wl_display* Display() const { return display_; }
    wl_compositor* Compositor() const { return compositor_; }
    wl_shm* Shm() const { return shm_; }
    wl_seat* Seat() const { return seat_; }
    zwlr_layer_shell_v1* LayerShell() const { return layerShell_; }
    // Binds a global of this interface the compositor offers (at most `version`); nullptr when it
    // offers none.
    void* Bind(const wl_interface* interface, uint32_t version);

    // The outputs described so far, in the order the compositor announced them.
    const std::vector<std::unique_ptr<OutputState>>& Outputs() const { return outputs_; }
    // Counts every change of the outputs (one came, went, or changed mode, place or scale).
    unsigned OutputChanges() const { return outputChanges_; }
    // The connection broke (the compositor ended): nothing more will be shown.
    bool Lost() const { return lost_; }

    // Sends what waits and handles what arrived, without blocking.
    void Flush();
    // A round trip: every request sent so far has been answered.
    void Roundtrip();

    // Input over `surface` goes to `target` (nullptr: nowhere).
    void Route(wl_surface* surface, InputTarget* target);

    // The protocol's events, forwarded (public for the listeners).
    void Announced(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    void Withdrawn(uint32_t name);
    void OutputChanged(OutputState& output);
    void SeatCapabilities(uint32_t capabilities);
    void PointerEnter(uint32_t serial, wl_surface* surface, double x, double y);
    void PointerLeave(wl_surface* surface);
    void PointerMotion(double x, double y);
    void PointerButton();
    void KeyboardEnter(wl_surface* surface);
    void KeyboardLeave(wl_surface* surface);
    void KeyPressed();
    void ConnectionLost() { lost_ = true; }

private:
    struct Global {
        uint32_t Name;
        std::string Interface;
        uint32_t Version;
    };
    WaylandDisplay() = default;
    void AddOutput(uint32_t name, uint32_t version);
    void DescribeOutput(OutputState& output);
    InputTarget* TargetOf(wl_surface* surface) const;

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    zxdg_output_manager_v1* xdgOutputs_ = nullptr;
    std::vector<Global> globals_;
    std::vector<std::unique_ptr<OutputState>> outputs_;
    std::vector<std::pair<wl_surface*, InputTarget*>> routes_;
    wl_surface* pointerFocus_ = nullptr;
    wl_surface* keyboardFocus_ = nullptr;
    double pointerX_ = 0, pointerY_ = 0;
    unsigned outputChanges_ = 0;
    bool lost_ = false;
    GSource* source_ = nullptr;
};

}  // namespace calmora::wayland
