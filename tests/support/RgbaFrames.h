// What a web page's show must put on its canvas: the frames of an engine started on the scene as
// `calmora render` starts it (seeded, on a fake clock standing at 0), converted to RGBA bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "backends/web/CanvasOrder.h"
#include "engine/ShowStart.h"
#include "engine/uAnimEngine.h"
#include "platform/Random.h"
#include "platform/TickSource.h"
#include "scene/uQVProject.h"

namespace calmora::test {

// `count` frames: the prepared one, then a Step with the clock `stepMs` further for each after it.
inline std::vector<std::vector<uint8_t>> RgbaFrames(TProject& project, uint32_t seed, uint32_t stepMs, size_t count) {
    FakeTickSource clock(0);
    SetFixedSeed(seed);
    Randomize();
    const std::unique_ptr<TAnimEngine> engine = StartShow(project, clock);
    std::vector<std::vector<uint8_t>> frames(count);
    for (size_t k = 0; k < count; ++k) {
        if (k > 0) {
            clock.Set(static_cast<uint32_t>(stepMs * k));
            engine->Step();
        }
        FrameToRgba(engine->GetOutput(), frames[k]);
    }
    return frames;
}

}  // namespace calmora::test
