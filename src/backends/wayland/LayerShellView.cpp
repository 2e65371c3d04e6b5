#include "backends/wayland/LayerShellView.h"

#include <glib.h>

#include <algorithm>
#include <cstring>

#include "platform/Cp1252.h"

namespace calmora::wayland {
namespace {

// The overlap of two rectangles; empty (zero size) when they do not meet.
MonitorRect Overlap(const MonitorRect& a, const MonitorRect& b) {
    const int left = std::max(a.Left, b.Left);
    const int top = std::max(a.Top, b.Top);
    const int right = std::min(a.Left + a.Width, b.Left + b.Width);
    const int bottom = std::min(a.Top + a.Height, b.Top + b.Height);
    if (right <= left || bottom <= top) return MonitorRect{left, top, 0, 0, false};
    return MonitorRect{left, top, right - left, bottom - top, false};
}

bool SameRect(const MonitorRect& a, const MonitorRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}

}  // namespace

LayerShellView::LayerShellView(WaylandDisplay& display, std::vector<WaylandOutput> outputs, Layer layer, InputHandler input)
    : display_(display), outputs_(std::move(outputs)), layer_(layer), input_(std::move(input)) {
    if (!outputs_.empty()) bounds_ = outputs_.front().Area;
}

LayerShellView::~LayerShellView() = default;

void LayerShellView::ApplyForm(bool) {
    // A layer surface has no window form: the show covers its outputs whole.
}

void LayerShellView::SetBounds(int left, int top, int width, int height) {
    const MonitorRect wanted{left, top, width, height, false};
    if (!parts_.empty() && SameRect(wanted, bounds_)) return;
    bounds_ = wanted;
    parts_.clear();
    // An output's own area is that output alone, even where others overlap it (mirrored outputs).
    const bool oneOutput = std::any_of(outputs_.begin(), outputs_.end(), [&](const WaylandOutput& o) { return SameRect(o.Area, bounds_); });
    for (const WaylandOutput& output : outputs_) {
        if (oneOutput ? !SameRect(output.Area, bounds_) : Overlap(output.Area, bounds_).Width == 0) continue;
        // Input arrives in the surface's pixels; the show hears it on the virtual screen.
        const MonitorRect area = output.Area;
        InputHandler input = input_ ? InputHandler([this, area](InputKind kind, int x, int y) {
            input_(kind, area.Left + x, area.Top + y);
        })
                                    : InputHandler();
        Part part;
        part.Surface = std::make_unique<LayerSurface>(display_, output, layer_, std::move(input));
        part.Surface->SetStill(still_);
        parts_.push_back(std::move(part));
    }
}

std::vector<MonitorRect> LayerShellView::Monitors() {
    std::vector<MonitorRect> monitors;
    for (const WaylandOutput& output : outputs_) monitors.push_back(output.Area);
    return monitors;
}

ShowView* LayerShellView::OpenOutput(const MonitorRect& area) {
    auto view = std::make_unique<LayerShellView>(display_, outputs_, layer_, input_);
    view->still_ = still_;
    view->SetBounds(area.Left, area.Top, area.Width, area.Height);
    if (view->parts_.empty()) return nullptr;
    others_.push_back(std::move(view));
    return others_.back().get();
}

bool LayerShellView::FrameWanted() {
    if (closed_) return false;
    return std::any_of(parts_.begin(), parts_.end(), [](const Part& part) { return part.Surface->FrameWanted(); });
}

void LayerShellView::Blit(const Bitmap32& frame, int x, int y) { Copy(frame, x, y, 0, frame.Height() - 1); }

void LayerShellView::BlitRows(const Bitmap32& frame, int x, int y, int firstRow, int lastRow) {
    Copy(frame, x, y, firstRow, lastRow);
}

MonitorRect LayerShellView::Place(Part& part, const Bitmap32& frame, int x, int y) {
    const MonitorRect& area = part.Surface->Area();
    const MonitorRect placed{bounds_.Left + x - area.Left, bounds_.Top + y - area.Top, frame.Width(), frame.Height(), false};
    if (part.Placed && !SameRect(*part.Placed, placed)) part.Surface->Forget();
    part.Placed = placed;
    return placed;
}

// Rows first..last of the frame at (x, y) of the view go into each surface it meets that takes a
// frame now. A surface whose pictures are black takes the whole frame; otherwise its picture gets
// these rows and those it lacks, and only these rows are damaged. Rows the engine wrote into the
// picture itself (FrameMemory) are not copied.
void LayerShellView::Copy(const Bitmap32& frame, int x, int y, int first, int last) {
    for (Part& part : parts_) {
        LayerSurface& surface = *part.Surface;
        const MonitorRect placed = Place(part, frame, x, y);
        const bool lent = part.Lent;
        part.Lent = false;
        part.Missed.Add(first, last);
        if (!surface.FrameWanted()) continue;
        const bool whole = !surface.HasFrame();
        const MonitorRect own{0, 0, surface.Width(), surface.Height(), false};
        if (!lent) {
            // The rows that changed, and those the picture lacks (in the frame's rows: outside
            // the frame every picture is black alike).
            RowSpan rows = part.Missed;
            if (whole) {
                rows = RowSpan{0, frame.Height() - 1};
            } else {
                const RowSpan stale = surface.Stale();
                rows.Add(std::max(stale.First - placed.Top, 0), std::min(stale.Last - placed.Top, frame.Height() - 1));
            }
            const MonitorRect area =
                Overlap(MonitorRect{placed.Left, placed.Top + rows.First, placed.Width, rows.Last - rows.First + 1, false}, own);
            for (int sy = area.Top; sy < area.Top + area.Height; ++sy) {
                const uint32_t* source = frame.Row(sy - placed.Top) + (area.Left - placed.Left);
                std::memcpy(surface.Row(sy) + area.Left, source, static_cast<size_t>(area.Width) * sizeof(uint32_t));
            }
        }
        if (whole) {
            surface.Changed(0, 0, surface.Width(), surface.Height());
        } else {
            const RowSpan& rows = part.Missed;
            const MonitorRect changed =
                Overlap(MonitorRect{placed.Left, placed.Top + rows.First, placed.Width, rows.Last - rows.First + 1, false}, own);
            surface.Changed(changed.Left, changed.Top, changed.Width, changed.Height);
        }
        part.Missed = RowSpan{};
    }
}

// The picture the surface shows next, when one surface holds the whole frame: it is made to hold
// the newest frame first (or, while the surface has shown nothing, this one).
uint32_t* const* LayerShellView::FrameMemory(const Bitmap32& frame, int x, int y) {
    if (parts_.size() != 1) return nullptr;
    Part& part = parts_.front();
    LayerSurface& surface = *part.Surface;
    const MonitorRect placed = Place(part, frame, x, y);
    if (placed.Left < 0 || placed.Top < 0 || placed.Left + placed.Width > surface.Width() ||
        placed.Top + placed.Height > surface.Height() || !surface.FrameWanted()) {
        return nullptr;
    }
    if (surface.HasFrame()) {
        surface.CatchUp();
    } else {
        for (int row = 0; row < frame.Height(); ++row) {
            std::memcpy(surface.Row(placed.Top + row) + placed.Left, frame.Row(row), static_cast<size_t>(frame.Width()) * 4);
        }
    }
    rows_.resize(static_cast<size_t>(frame.Height()));
    for (size_t i = 0; i < rows_.size(); ++i) rows_[i] = surface.Row(placed.Top + static_cast<int>(i)) + placed.Left;
    part.Lent = true;
    return rows_.data();
}

void LayerShellView::SetStill(bool still) {
    still_ = still;
    for (Part& part : parts_) part.Surface->SetStill(still);
    for (const auto& other : others_) other->SetStill(still);
}

void LayerShellView::ShowCursor(bool show) {
    for (Part& part : parts_) part.Surface->HideCursor(!show);
}

void LayerShellView::ProcessMessages() {
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

void LayerShellView::CloseWindow() {
    for (const auto& other : others_) other->CloseWindow();
    closed_ = true;
    for (Part& part : parts_) part.Surface->Hide();
}

void LayerShellView::ShowError(const std::string& text) {
    std::fprintf(stderr, "calmora-player: %s\n", Cp1252ToUtf8(text).c_str());
}

void LayerShellView::ReportFrameRates(std::FILE* to, double seconds) {
    for (Part& part : parts_) {
        const MonitorRect& a = part.Surface->Area();
        const double rate = seconds > 0 ? part.Surface->TakeFrameCount() / seconds : 0.0;
        std::fprintf(to, "calmora-player: output %d (%dx%d at %d,%d): %.1f fps\n", part.Surface->Number(), a.Width, a.Height,
                     a.Left, a.Top, rate);
    }
    for (const auto& other : others_) other->ReportFrameRates(to, seconds);
    std::fflush(to);
}

}  // namespace calmora::wayland
