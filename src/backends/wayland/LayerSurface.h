// One output's surface on a layer of the compositor (wlr-layer-shell): anchored to the output's
// four edges, its picture in two or three pictures of shared memory of the output's real pixels,
// reused frame after frame. A frame goes into a picture the compositor is not reading, which first
// takes from the newest one the rows it lacks; only the rows that changed are damaged. It takes a
// frame only when the compositor's frame callback has come since the last one, so a hidden output
// (the compositor withholds the callback) draws nothing.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "backends/wayland/ShmBuffer.h"
#include "backends/wayland/WaylandDisplay.h"
#include "backends/wayland/WaylandOutputs.h"

struct wl_callback;
struct zwlr_layer_surface_v1;

namespace calmora::wayland {

enum class Layer {
    Background,  // under every window: the wallpaper
    Overlay,     // above every window and panel, with the keyboard: the full-screen show
};

// Rows [First, Last] of a picture; none when First > Last.
struct RowSpan {
    int First = 0;
    int Last = -1;
    bool Empty() const { return First > Last; }
    // Grows to hold rows [first, last] too.
    void Add(int first, int last) {
        if (first > last) return;
        First = Empty() ? first : std::min(First, first);
        Last = Empty() ? last : std::max(Last, last);
    }
};

// What the surface hears from the user; x and y in the surface's real pixels.
using InputHandler = std::function<void(InputKind kind, int x, int y)>;

class LayerSurface final : public InputTarget {
public:
    LayerSurface(WaylandDisplay& display, const WaylandOutput& output, Layer layer, InputHandler input);
    ~LayerSurface() override;
    LayerSurface(const LayerSurface&) = delete;
    LayerSurface& operator=(const LayerSurface&) = delete;

    const MonitorRect& Area() const { return output_.Area; }
    int Number() const { return output_.Number; }
    int Width() const { return output_.Area.Width; }
    int Height() const { return output_.Area.Height; }

    // The compositor asked for a frame (or none was shown yet), the surface is not still, and a
    // picture is free to draw it in; that picture is the one Row gives until Changed.
    bool FrameWanted();
    // The next frame's picture: Width() x Height() pixels of 32 bits, blue in the low byte.
    uint32_t* Row(int y);
    // A frame has been handed over since the pictures were last made black (Forget).
    bool HasFrame() const { return latest_ != nullptr; }
    // The rows in which the next frame's picture differs from the newest frame handed over.
    RowSpan Stale() const;
    // Makes the next frame's picture hold the newest frame handed over, copying the rows it lacks
    // from the picture that holds it.
    void CatchUp();
    // The next frame's picture is done: its rows [top, top + height) and columns [left, left +
    // width) differ from the frame before. It goes to the compositor, and counts as handed over.
    void Changed(int left, int top, int width, int height);
    // Every picture black again and nothing handed over (the frame moved or changed size).
    void Forget();

    // A still surface asks for no frames and keeps the picture it has.
    void SetStill(bool still);
    void HideCursor(bool hide) { hideCursor_ = hide; }
    void Hide();

    // Frames handed over since the last call.
    int TakeFrameCount();

    // The protocol's events, forwarded.
    void Configured(uint32_t serial);
    void Closed() { closed_ = true; }
    void FrameDone();
    void Heard(InputKind kind, double x, double y) override;
    bool HidesCursor() const override { return hideCursor_; }

private:
    struct Picture {
        std::unique_ptr<ShmBuffer> Memory;
        RowSpan Stale;  // rows that differ from the newest frame handed over
    };
    Picture* Next();

    WaylandDisplay& display_;
    WaylandOutput output_;
    InputHandler input_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layerSurface_ = nullptr;
    wl_callback* callback_ = nullptr;
    std::vector<Picture> pictures_;
    Picture* latest_ = nullptr;  // holds the newest frame handed over
    Picture* next_ = nullptr;    // the next frame's, once chosen
    bool configured_ = false;
    bool frameDue_ = false;
    bool closed_ = false;
    bool still_ = false;
    bool hideCursor_ = false;
    int frames_ = 0;
};

}  // namespace calmora::wayland
