#include "backends/web/CanvasFrame.h"

#include <algorithm>
#include <cstring>

#include "backends/web/CanvasOrder.h"
#include "engine/ShowStart.h"

namespace calmora {

void CanvasFrame::Start(TProject& project, TickSource& clock) {
    engine_.reset();
    PictureInCanvasOrder(*project.Picture, picture_);
    engine_ = StartShow(project, clock, true, &picture_);
    Drawn(true);
}

void CanvasFrame::Step() {
    engine_->Step();
    Drawn(false);
}

std::span<const uint8_t> CanvasFrame::Rgba() const {
    if (!engine_) return {};
    if (engine_->WeatherOn) return weatherFrame_;
    const Bitmap32& output = engine_->GetOutput();
    return {reinterpret_cast<const uint8_t*>(output.Bits()), output.PixelCount() * 4};
}

// The weather bitmap is black and transparent until the engine's first step lays the frame under
// the particles, so with weather the changed rows are copied with full alpha.
void CanvasFrame::Drawn(bool whole) {
    const Bitmap32& output = engine_->GetOutput();
    changedFirst_ = whole ? 0 : std::max(engine_->ChangedFirstRow(), 0);
    changedLast_ = whole ? output.Height() - 1 : std::min(engine_->ChangedLastRow(), output.Height() - 1);
    if (!engine_->WeatherOn) return;
    weatherFrame_.resize(output.PixelCount() * 4);
    const size_t width = static_cast<size_t>(output.Width());
    for (int y = changedFirst_; y <= changedLast_; ++y) {
        uint8_t* out = weatherFrame_.data() + static_cast<size_t>(y) * width * 4;
        const uint32_t* row = output.Row(y);
        for (size_t x = 0; x < width; ++x) {
            const uint32_t word = row[x] | 0xFF000000u;
            std::memcpy(out + x * 4, &word, 4);
        }
    }
}

}  // namespace calmora
