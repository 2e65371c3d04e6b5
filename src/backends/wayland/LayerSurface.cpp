#include "backends/wayland/LayerSurface.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

// The protocol names a request's argument `namespace`, a C++ keyword.
#define namespace layer_namespace
#include <wlr-layer-shell-unstable-v1-client-protocol.h>
#undef namespace

namespace calmora::wayland {
namespace {

// Enough to draw one while the compositor reads another and has not yet let go of a third.
constexpr size_t kMostPictures = 3;

LayerSurface* Self(void* data) { return static_cast<LayerSurface*>(data); }

void OnConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t, uint32_t) { Self(data)->Configured(serial); }
void OnClosed(void* data, zwlr_layer_surface_v1*) { Self(data)->Closed(); }
const zwlr_layer_surface_v1_listener kLayerListener = {OnConfigure, OnClosed};

void OnFrameDone(void* data, wl_callback*, uint32_t) { Self(data)->FrameDone(); }
const wl_callback_listener kFrameListener = {OnFrameDone};

}  // namespace

LayerSurface::LayerSurface(WaylandDisplay& display, const WaylandOutput& output, Layer layer, InputHandler input)
    : display_(display), output_(output), input_(std::move(input)) {
    pictures_.reserve(kMostPictures);
    surface_ = wl_compositor_create_surface(display_.Compositor());
    const bool overlay = layer == Layer::Overlay;
    layerSurface_ = zwlr_layer_shell_v1_get_layer_surface(
        display_.LayerShell(), surface_, output_.Handle,
        overlay ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND,
        overlay ? "calmora-show" : "calmora-wallpaper");
    zwlr_layer_surface_v1_add_listener(layerSurface_, &kLayerListener, this);
    zwlr_layer_surface_v1_set_anchor(layerSurface_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                        ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Over the whole output, panels or not; and it moves no other surface aside.
    zwlr_layer_surface_v1_set_exclusive_zone(layerSurface_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layerSurface_, overlay ? 1 : 0);
    // The pictures hold real pixels: a HiDPI output shows them one to one.
    wl_surface_set_buffer_scale(surface_, output_.Scale);
    if (input_) {
        display_.Route(surface_, this);
    } else {
        // A wallpaper takes no input: the desktop's clicks are not ours.
        wl_region* none = wl_compositor_create_region(display_.Compositor());
        wl_surface_set_input_region(surface_, none);
        wl_region_destroy(none);
    }
    // The first commit has no picture: the compositor answers with the surface's size.
    wl_surface_commit(surface_);
    display_.Flush();
}

LayerSurface::~LayerSurface() {
    display_.Route(surface_, nullptr);
    if (callback_ != nullptr) wl_callback_destroy(callback_);
    zwlr_layer_surface_v1_destroy(layerSurface_);
    wl_surface_destroy(surface_);
    pictures_.clear();
    display_.Flush();
}

void LayerSurface::Configured(uint32_t serial) {
    zwlr_layer_surface_v1_ack_configure(layerSurface_, serial);
    if (!configured_) frameDue_ = true;
    configured_ = true;
}

void LayerSurface::FrameDone() {
    if (callback_ != nullptr) wl_callback_destroy(callback_);
    callback_ = nullptr;
    frameDue_ = true;
}

LayerSurface::Picture* LayerSurface::Next() {
    if (next_ != nullptr) return next_;
    // The newest picture when the compositor has let go of it: nothing to catch up.
    if (latest_ != nullptr && !latest_->Memory->Busy()) return next_ = latest_;
    for (Picture& picture : pictures_) {
        if (!picture.Memory->Busy()) return next_ = &picture;
    }
    if (pictures_.size() >= kMostPictures) return nullptr;
    Picture picture;
    picture.Memory = ShmBuffer::Create(display_.Shm(), Width(), Height());
    if (!picture.Memory) return nullptr;
    // Black: it lacks every row of a frame handed over.
    if (latest_ != nullptr) picture.Stale = RowSpan{0, Height() - 1};
    pictures_.push_back(std::move(picture));  // within the reserved room: latest_ stays valid
    return next_ = &pictures_.back();
}

bool LayerSurface::FrameWanted() { return configured_ && frameDue_ && !still_ && !closed_ && Next() != nullptr; }

uint32_t* LayerSurface::Row(int y) { return Next()->Memory->Row(y); }

RowSpan LayerSurface::Stale() const { return next_ != nullptr ? next_->Stale : RowSpan{0, Height() - 1}; }

void LayerSurface::CatchUp() {
    Picture* next = Next();
    if (next == nullptr || latest_ == nullptr || next == latest_) return;
    const size_t bytes = static_cast<size_t>(Width()) * 4;
    for (int y = std::max(next->Stale.First, 0); y <= std::min(next->Stale.Last, Height() - 1); ++y) {
        std::memcpy(next->Memory->Row(y), latest_->Memory->Row(y), bytes);
    }
    next->Stale = RowSpan{};
}

void LayerSurface::Changed(int left, int top, int width, int height) {
    Picture* next = Next();
    if (next == nullptr) return;
    ++frames_;
    next_ = nullptr;
    if (width <= 0 || height <= 0) return;  // nothing new: the compositor keeps what it shows
    for (Picture& picture : pictures_) {
        if (&picture != next) picture.Stale.Add(top, top + height - 1);
    }
    next->Stale = RowSpan{};
    latest_ = next;
    frameDue_ = false;
    wl_surface_attach(surface_, next->Memory->Handle(), 0, 0);
    next->Memory->Attached();
    wl_surface_damage_buffer(surface_, left, top, width, height);
    if (callback_ == nullptr) {
        callback_ = wl_surface_frame(surface_);
        wl_callback_add_listener(callback_, &kFrameListener, this);
    }
    wl_surface_commit(surface_);
    display_.Flush();
}

void LayerSurface::Forget() {
    pictures_.clear();
    latest_ = nullptr;
    next_ = nullptr;
}

void LayerSurface::SetStill(bool still) {
    still_ = still;
    // Moving again: a frame at once, unless the compositor is still to answer for the last one.
    if (!still && configured_ && callback_ == nullptr) frameDue_ = true;
}

void LayerSurface::Hide() {
    wl_surface_attach(surface_, nullptr, 0, 0);
    wl_surface_commit(surface_);
    display_.Flush();
}

int LayerSurface::TakeFrameCount() {
    const int count = frames_;
    frames_ = 0;
    return count;
}

void LayerSurface::Heard(InputKind kind, double x, double y) {
    if (input_) input_(kind, static_cast<int>(x * output_.Scale), static_cast<int>(y * output_.Scale));
}

}  // namespace calmora::wayland
