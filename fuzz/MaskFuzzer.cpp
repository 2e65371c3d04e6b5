// DecodeMask on any run list (the input is read as little-endian int32 values: width, height,
// runs). Small masks are checked pixel for pixel against a plain per-pixel decoder.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "scene/uFileIO.h"

using namespace calmora;
using namespace calmora::fuzz;

namespace {

// Beyond this the plain decoder would only slow the search down; the real one still runs.
constexpr int64_t kMaxModelPixels = 1 << 16;
// Sizes up to kMaxMaskPixels are legal, but filling hundreds of megabytes on each run would stall
// the search; the code paths are the same as for a few million pixels.
constexpr int64_t kMaxFuzzPixels = 1 << 22;

struct MaskModel {
    bool Ok = true;
    unsigned Present = 0;
    std::vector<uint32_t> Pixels;  // row after row; white where no run reached
};

// The format read literally: every run of Count > 0 fills Count pixels of colour Index, row after
// row; a run passing the last pixel or naming a region outside 0..4 is an error.
MaskModel Model(const TDynIntArray& runs) {
    MaskModel m;
    const int64_t total = static_cast<int64_t>(runs[0]) * runs[1];
    m.Pixels.assign(static_cast<size_t>(total), 0x00FFFFFFu);
    int64_t at = 0;
    for (size_t i = 2; i < runs.size(); ++i) {
        const int32_t index = runs[i] % 10;
        const int32_t count = runs[i] / 10;
        if (count <= 0) continue;
        if (index < 0 || index > 4) return MaskModel{false, 0, {}};
        if (count > total - at) return MaskModel{false, 0, {}};
        if (index > 0) m.Present |= 1u << (index - 1);
        for (int32_t k = 0; k < count; ++k) m.Pixels[static_cast<size_t>(at++)] = RegionToColor(index);
    }
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TDynIntArray runs(size / 4);
    if (!runs.empty()) std::memcpy(runs.data(), data, runs.size() * 4);
    if (runs.size() >= 2 && runs[0] > 0 && runs[1] > 0 && static_cast<int64_t>(runs[0]) * runs[1] > kMaxFuzzPixels &&
        static_cast<int64_t>(runs[0]) * runs[1] <= kMaxMaskPixels) {
        return -1;  // not worth keeping in the corpus
    }
    Bitmap32 bitmap;
    bool ok = true;
    unsigned present = 0;
    try {
        present = DecodeMask(runs, bitmap);
    } catch (const ProjectError&) {
        ok = false;
    }
    Trace(ok ? "decoded" : "refused");
    if (runs.size() < 2 || runs[0] <= 0 || runs[1] <= 0 || static_cast<int64_t>(runs[0]) * runs[1] > kMaxMaskPixels) {
        FUZZ_CHECK(!ok, "an unusable mask size was accepted");
        return 0;
    }
    if (ok) FUZZ_CHECK(bitmap.Width() == runs[0] && bitmap.Height() == runs[1], "the mask has the wrong size");
    if (static_cast<int64_t>(runs[0]) * runs[1] > kMaxModelPixels) return 0;
    const MaskModel model = Model(runs);
    FUZZ_CHECK(ok == model.Ok, ok ? "a bad run list was accepted" : "a good run list was refused");
    if (!ok) return 0;
    FUZZ_CHECK(present == model.Present, "the set of regions differs");
    for (int y = 0; y < bitmap.Height(); ++y) {
        FUZZ_CHECK(std::memcmp(bitmap.Row(y), model.Pixels.data() + static_cast<size_t>(y) * bitmap.Width(),
                               static_cast<size_t>(bitmap.Width()) * 4) == 0,
                   "row " + std::to_string(y) + " differs from the plain decoder");
    }
    return 0;
}
