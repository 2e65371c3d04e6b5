// The demo scene is generated in every build: painting its picture, and dithering a frame of it
// into a GIF, must stay quick.
#include <benchmark/benchmark.h>

#include "authoring/DemoPicture.h"
#include "authoring/DemoScene.h"
#include "authoring/GifPalette.h"

namespace calmora::bench {
namespace {

// Separates the cost of generating the demo picture from the cost of turning it into a GIF frame.
// The first benchmark repaints the same two bitmaps on every pass; the other two paint once,
// before timing starts, and then work on that finished picture. Their difference is roughly what
// building the palette costs.
void BM_PaintDemoPicture(benchmark::State& state) {
    Bitmap32 picture(kDemoWidth, kDemoHeight, 0);
    Bitmap32 mask(kDemoWidth, kDemoHeight, 0);
    for (auto _ : state) {
        PaintDemoPicture(picture, mask);
        benchmark::DoNotOptimize(picture.Bits());
    }
}
BENCHMARK(BM_PaintDemoPicture)->Unit(benchmark::kMillisecond);

void BM_GifPaletteAndFrame(benchmark::State& state) {
    Bitmap32 picture(kDemoWidth, kDemoHeight, 0);
    Bitmap32 mask(kDemoWidth, kDemoHeight, 0);
    PaintDemoPicture(picture, mask);
    for (auto _ : state) {
        // Built anew inside the loop, so each pass pays for the palette as well as the mapping.
        const GifPalette palette(picture);
        benchmark::DoNotOptimize(palette.Map(picture, kDemoWidth, kDemoHeight).data());
    }
}
BENCHMARK(BM_GifPaletteAndFrame)->Unit(benchmark::kMillisecond);

void BM_GifDitherFrame(benchmark::State& state) {
    Bitmap32 picture(kDemoWidth, kDemoHeight, 0);
    Bitmap32 mask(kDemoWidth, kDemoHeight, 0);
    PaintDemoPicture(picture, mask);
    // Built once, which leaves only Map in the timed loop.
    const GifPalette palette(picture);
    for (auto _ : state) benchmark::DoNotOptimize(palette.Map(picture, kDemoWidth, kDemoHeight).data());
}
BENCHMARK(BM_GifDitherFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calmora::bench
