#include <cstdio>
#include <memory>

#include "Commands.h"
#include "ShowSetup.h"
#include "authoring/Gif.h"
#include "authoring/Png.h"

namespace calmora {

int RenderCommand(const Args& args) {
    ShowOptions options;
    std::string outDir;
    std::string gifPath;
    int frames = -1;
    int stepMs = 32;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto next = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            return args[++i];
        };
        if (TakeShowOption(args, i, options)) continue;
        if (a == "-o" || a == "--out") {
            outDir = next();
        } else if (a == "--frames") {
            frames = ParsePositive(a, next(), 1);
        } else if (a == "--step-ms") {
            stepMs = ParsePositive(a, next(), 0);
        } else if (a == "--gif") {
            gifPath = next();
        } else if (!a.empty() && a[0] == '-') {
            throw UsageError("unknown option '" + a + "' for render");
        } else if (options.Scene.empty()) {
            options.Scene = a;
        } else {
            throw UsageError("render takes one SCENE");
        }
    }
    if (options.Scene.empty()) throw UsageError("render needs a SCENE");
    if (outDir.empty()) throw UsageError("render needs -o DIR");
    if (frames < 0) throw UsageError("render needs --frames N");

    PreparedShow show;
    std::string error;
    if (!PrepareShow(options, show, error)) {
        std::fprintf(stderr, "calmora: the scene does not load: %s\n", error.c_str());
        return 1;
    }
    if (!MakeFolder(outDir)) {
        std::fprintf(stderr, "calmora: cannot write %s\n", outDir.c_str());
        return 1;
    }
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
