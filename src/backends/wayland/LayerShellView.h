// The show's view on Wayland: an area of the virtual screen (an output, or the bounding box of all
// of them) covered by the layer surfaces of the outputs it meets. The wallpaper lives on the
// background layer and hears nothing; the full-screen show on the overlay layer, with the keyboard.
#pragma once
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "backends/wayland/LayerSurface.h"
#include "host/ShowView.h"

namespace calmora::wayland {

class LayerShellView final : public ShowView {
public:
    LayerShellView(WaylandDisplay& display, std::vector<WaylandOutput> outputs, Layer layer, InputHandler input);
    ~LayerShellView() override;
    LayerShellView(const LayerShellView&) = delete;
    LayerShellView& operator=(const LayerShellView&) = delete;

    void ApplyForm(bool windowed) override;
    int ClientWidth() override { return bounds_.Width; }
    int ClientHeight() override { return bounds_.Height; }
    int ScreenWidth() override { return bounds_.Width; }
    int ScreenHeight() override { return bounds_.Height; }
    // The view covers this area from now on: a surface for each output it meets.
    void SetBounds(int left, int top, int width, int height) override;
    void Blit(const Bitmap32& frame, int x, int y) override;
    void BlitRows(const Bitmap32& frame, int x, int y, int firstRow, int lastRow) override;
    uint32_t* const* FrameMemory(const Bitmap32& frame, int x, int y) override;
    bool FrameWanted() override;
    void SetCaption(const std::string&) override {}
    std::vector<MonitorRect> Monitors() override;
    ShowView* OpenOutput(const MonitorRect& area) override;
    void ShowCursor(bool show) override;
    void MakeTopmost() override {}  // the layer decides
    void SetScreenSaverRunning(bool) override {}
    void ProcessMessages() override;
    void CloseWindow() override;
    void ShowError(const std::string& text) override;

    bool Closed() const { return closed_; }
    // Still: every output keeps its picture and takes no frames until moving again.
    void SetStill(bool still);
    // One line per output on `to`, "calmora-player: output N (WxH at X,Y): F fps", for the frames
    // handed over in the last `seconds`.
    void ReportFrameRates(std::FILE* to, double seconds);

private:
    struct Part {
        std::unique_ptr<LayerSurface> Surface;
        bool Lent = false;  // the frame was written into the surface's picture itself
        std::optional<MonitorRect> Placed;  // where the last frame lay, in the surface's pixels
        // Frame rows changed since the surface last took a frame (this frame's, and those of frames
        // it missed while spanning outputs, one of them hidden).
        RowSpan Missed;
    };
    void Copy(const Bitmap32& frame, int x, int y, int first, int last);
    // The frame's place in the part's surface; a new place makes its pictures black.
    MonitorRect Place(Part& part, const Bitmap32& frame, int x, int y);

    WaylandDisplay& display_;
    std::vector<WaylandOutput> outputs_;
    Layer layer_;
    InputHandler input_;
    MonitorRect bounds_;
    std::vector<Part> parts_;
    std::vector<uint32_t*> rows_;
    std::vector<std::unique_ptr<LayerShellView>> others_;
    bool closed_ = false;
    bool still_ = false;
};

}  // namespace calmora::wayland
