// One output's surface on a layer of the compositor (layer-shell through gtk-layer-shell): a GTK
// window anchored to the output's four edges, whose picture is kept in memory of the output's real
// pixels and handed to the compositor only where it changed. It takes a frame only when the
// compositor's frame clock has ticked since the last one, so a hidden output draws nothing.
#pragma once
#include <cstdint>
#include <functional>

#include "backends/wayland/WaylandOutputs.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace calmora::wayland {

enum class Layer {
    Background,  // under every window: the wallpaper
    Overlay,     // above every window and panel, with the keyboard: the full-screen show
};

// What the surface hears from the user; x and y are the pointer's, in the surface's real pixels.
enum class InputKind { Key, Button, Motion };
using InputHandler = std::function<void(InputKind kind, int x, int y)>;

class LayerSurface {
public:
    LayerSurface(const WaylandOutput& output, Layer layer, InputHandler input);
    ~LayerSurface();
    LayerSurface(const LayerSurface&) = delete;
    LayerSurface& operator=(const LayerSurface&) = delete;

    const MonitorRect& Area() const { return output_.Area; }
    int Number() const { return output_.Number; }
    // The frame clock has ticked since the last frame was handed over.
    bool FrameWanted() const { return ticked_; }

    // The picture's memory: Width() x Height() pixels of 32 bits, blue in the low byte.
    uint32_t* Row(int y);
    int Width() const { return output_.Area.Width; }
    int Height() const { return output_.Area.Height; }
    // The rows [top, top + height) and columns [left, left + width) were written: they go to the
    // compositor at its next frame, and the frame counts as handed over.
    void Changed(int left, int top, int width, int height);
    // Black everywhere (not yet sent).
    void Clear();

    // A still surface asks for no frames: its frame clock stops, and it keeps the picture it has.
    void SetStill(bool still);

    void HideCursor(bool hide);
    void Hide();

    // Frames handed over since the last call.
    int TakeFrameCount();

    // GTK's signals, forwarded.
    void Ticked() { ticked_ = true; }
    void Paint(cairo_t* cr);
    void Heard(InputKind kind, int x, int y) {
        if (input_) input_(kind, x, y);
    }

private:
    WaylandOutput output_;
    InputHandler input_;
    GtkWidget* window_ = nullptr;
    GtkWidget* area_ = nullptr;
    cairo_surface_t* pixels_ = nullptr;
    bool ticked_ = false;
    unsigned tick_ = 0;  // the tick callback's id; 0 while still
    int frames_ = 0;
};

}  // namespace calmora::wayland
