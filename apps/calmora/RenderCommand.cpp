/*
 * Steps a prepared show a set number of times and writes its output as numbered PNG files,
 * optionally gathering the same frames into one GIF. The fake clock is advanced before each engine
 * step, so scene time follows --step-ms and not the time spent writing files. The GIF is saved
 * after the loop, so a PNG that fails ends the command before that.
 */
#include <cstdio>
#include <memory>

#include "Commands.h"
#include "ShowSetup.h"
#include "authoring/Gif.h"
#include "authoring/reader/Png.h"
#include "platform/FileSystem.h"

namespace calmora {

int RenderCommand(const ParsedLine& line) {
    ShowOptions options = ShowOptionsFrom(line);
    options.Speed = line.Number("--speed", options.Speed);
    options.Seed = static_cast<uint32_t>(line.Number("--seed", static_cast<int>(options.Seed)));
    const std::string outDir = line.Text("--out");
    const std::string gifPath = line.Text("--gif");
    const int frames = line.Number("--frames", 1);
    const int stepMs = line.Number("--step-ms", 32);

    PreparedShow show;
    std::string error;
    if (!PrepareShow(options, show, error)) {
        std::fprintf(stderr, "calmora: the scene does not load: %s\n", error.c_str());
        return 1;
    }
    if (!MakeFolders(outDir)) {
        std::fprintf(stderr, "calmora: cannot write %s\n", outDir.c_str());
        return 1;
    }
    // Made at the first frame, since its size comes from the engine's output; it stays null
    // without --gif.
    std::unique_ptr<GifWriter> gif;
    for (int k = 1; k <= frames; ++k) {
        show.Clock->Advance(static_cast<uint32_t>(stepMs));
        show.Engine->Step();
        const Bitmap32& frame = show.Engine->GetOutput();
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%04d.png", k);
        const std::string path = outDir + name;
        try {
            WritePng(path, frame);
        } catch (const std::exception&) {
            std::fprintf(stderr, "calmora: cannot write %s\n", path.c_str());
            return 1;
        }
        if (!gifPath.empty()) {
            // Rounds milliseconds to the hundredths of a second GIF counts in, with 1 as the
            // least: 32 gives 3, while 4 gives 0 and is raised to 1.
            if (!gif) gif = std::make_unique<GifWriter>(frame.Width(), frame.Height(), (stepMs + 5) / 10 > 0 ? (stepMs + 5) / 10 : 1);
            gif->AddFrame(frame);
        }
    }
    if (gif && !gif->Save(gifPath)) {
        std::fprintf(stderr, "calmora: cannot write %s\n", gifPath.c_str());
        return 1;
    }
    return 0;
}

}  // namespace calmora
