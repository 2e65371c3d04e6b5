// Loading a 4K scene against a bare decode of its picture, and the package scan against a plain
// sequential read of the same file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "authoring/writer/ProjectWriter.h"
#include "platform/FileSystem.h"
#include "platform/Jpeg.h"
#include "scene/uProjectExtractor.h"
#include "scene/uQVProject.h"
#include "BenchSupport.h"

#include <jpeglib.h>

namespace calmora::bench {
namespace {

// Times loading and searching scene files, each beside a simpler yardstick. One shared fixture
// writes a 4K project file and a 64 MB file with a package at its end, and keeps the picture's
// JPEG in memory. The bare decode and the full load therefore work on the same picture, and the
// plain read and the package search on the same file.
struct SceneFiles {
    std::string Folder = TempFolder();
    // Folder must stay declared above both paths: members are initialised in declaration order,
    // and these read it.
    std::string Project = Folder + "bench-4k.qvp";
    std::string Big = Folder + "bench-64mb.bin";
    std::vector<uint8_t> Jpeg;
    SceneFiles() {
        TProject p;
        MakeWaterScene(p, 3840, 2160, 0);
        // A photo-like picture: smooth gradients and some texture, quality 90.
        Jpeg = EncodeJpeg(*p.Picture, 90, true);
        ProjectFileData d;
        d.Title = "4K";
        d.ThumbnailJpeg = EncodeJpeg(Bitmap32(80, 60, 0x404040), 90, true);
        d.PictureJpeg = Jpeg;
        // The list opens with the width and height; the runs follow.
        d.MaskRuns = {3840, 2160};
        // Runs of the mask: the lower half in four bands per row.
        int region = 0;
        int64_t run = 0;
        for (int y = 0; y < 2160; ++y) {
            for (int x = 0; x < 3840; ++x) {
                const int k = ColorToRegion(p.Mask->Pixel(x, y));
                // A run is stored as length * 10 + region, so 960 pixels of region 2 become 9602.
                // Runs carry on across row ends: the 1080 dry rows and the first 5 pixels of the
                // next make one run of 4,147,205. The run > 0 test avoids an empty run at the very
                // first pixel.
                if (k != region && run > 0) {
                    d.MaskRuns.push_back(static_cast<int32_t>(run * 10 + region));
                    run = 0;
                }
                region = k;
                ++run;
            }
        }
        // The last run has no change of region after it to store it, so it is added here; without
        // it the runs would not cover the whole mask.
        d.MaskRuns.push_back(static_cast<int32_t>(run * 10 + region));
        for (auto& w : d.Waves) w.Period = 360;
        const auto bytes = WriteProjectFile(d);
        WriteWholeFile(Project, bytes.data(), bytes.size());
        // 64 MB of program-like bytes with the package at the end.
        std::vector<uint8_t> big(64u << 20);
        // A fixed formula, so the filler is the same on every run.
        for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
        const auto package = BuildPackage({bytes});
        big.insert(big.end(), package.begin(), package.end());
        WriteWholeFile(Big, big.data(), big.size());
    }
    ~SceneFiles() {
        DeleteFileIfExists(Project);
        DeleteFileIfExists(Big);
    }
};

// Built on the first call and kept until the program exits, when the destructor deletes the files.
// The benchmarks call this before their loops, so the setup is not timed.
SceneFiles& Files() {
    static SceneFiles files;
    return files;
}

void BM_BareJpegDecode(benchmark::State& state) {
    const auto& jpeg = Files().Jpeg;
    for (auto _ : state) {
        // A decode produces a picture: its output is allocated afresh, as a load's is.
        std::unique_ptr<uint8_t[]> rgb(new uint8_t[3840u * 2160u * 3]);
        jpeg_decompress_struct info{};
        jpeg_error_mgr err{};
        // The error handler has to be in place before the decompressor is created, as creation can
        // already report errors through it.
        info.err = jpeg_std_error(&err);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        // jpeg_read_scanlines moves output_scanline on, which both ends the loop and picks the
        // next row's place in rgb.
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = rgb.get() + static_cast<size_t>(info.output_scanline) * 3840 * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(rgb.get());
    }
}
BENCHMARK(BM_BareJpegDecode)->Unit(benchmark::kMillisecond);

void BM_LoadFromFile4K(benchmark::State& state) {
    const std::string path = Files().Project;
    for (auto _ : state) {
        // A new project each time, so no pass starts with a picture already loaded.
        TProject p;
        if (!p.LoadFromFile(path)) state.SkipWithError(p.LastError().c_str());
    }
}
BENCHMARK(BM_LoadFromFile4K)->Unit(benchmark::kMillisecond);

void BM_SequentialRead64MB(benchmark::State& state) {
    const std::string path = Files().Big;
    std::vector<uint8_t> buffer(64 * 1024);
    for (auto _ : state) {
        // Opened and closed on each pass, as the package search is also given just a path.
        std::FILE* f = std::fopen(path.c_str(), "rb");
        size_t total = 0;
        size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) total += n;
        std::fclose(f);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_SequentialRead64MB)->Unit(benchmark::kMillisecond);

void BM_FindPackage64MB(benchmark::State& state) {
    const std::string path = Files().Big;
    for (auto _ : state) {
        if (!FindPackage(path).Found) state.SkipWithError("not found");
    }
}
BENCHMARK(BM_FindPackage64MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calmora::bench
