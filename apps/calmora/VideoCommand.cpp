/*
 * Records a scene as a video, either a seamless loop or, with --seconds, a plain recording.
 * VideoCommand() checks the options before it loads anything, prepares the show, and takes from a
 * LoopPlan the number of frames and the scene time each one covers. A plan with a cross-fade needs
 * a second show made from the same options, and LoopFrames draws on both. The frames then go one
 * by one to the writer, and the progress bar follows their count.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "Commands.h"
#include "ProgressBar.h"
#include "ShowSetup.h"
#include "authoring/LoopFrames.h"
#include "authoring/VideoLoop.h"
#include "authoring/video/VideoWriter.h"

namespace calmora {
namespace {

constexpr int kMostFps = 120;

// A prepared show stepping in turns with another at the one generator.
struct TurnedShow {
    PreparedShow Show;
    // Made from references into Show, so it is declared after it: members are destroyed in reverse
    // order, and Turn goes first.
    std::unique_ptr<ShowInTurn> Turn;
};

// Prints the reason itself when it returns false, so callers just return 1.
bool Prepare(const ShowOptions& options, TurnedShow& run) {
    std::string error;
    if (!PrepareShow(options, run.Show, error)) {
        std::fprintf(stderr, "calmora: the scene does not load: %s\n", error.c_str());
        return false;
    }
    // Engine is null until PrepareShow() has succeeded, so this cannot move up.
    run.Turn = std::make_unique<ShowInTurn>(*run.Show.Clock, *run.Show.Engine);
    return true;
}

std::string SecondsText(int64_t frames, int fps) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(frames) / fps);
    return text;
}

void SayPlan(const LoopPlan& plan, int fps, bool loop) {
    if (loop) {
        std::fprintf(stderr, "calmora: a seamless loop of %lld frames (%s)", static_cast<long long>(plan.Frames),
                     SecondsText(plan.Frames, fps).c_str());
        // A period of 1 or of the whole loop is left out, as it would tell the reader nothing new.
        if (plan.WaterPeriod > 1 && plan.WaterPeriod != plan.Frames) {
            std::fprintf(stderr, ", the water repeating every %lld", static_cast<long long>(plan.WaterPeriod));
        }
        if (plan.FadeFrames > 0) std::fprintf(stderr, ", the weather cross-fading over %lld at the seam", static_cast<long long>(plan.FadeFrames));
        std::fprintf(stderr, "\n");
    }
    // Scene time shown in one second of video. The step is in whole milliseconds, so it may miss
    // 1000: 33 ms at 30 frames a second is 990, reported as 99.0%.
    const int64_t playedMs = static_cast<int64_t>(plan.StepMs) * fps;
    if (playedMs != 1000) {
        std::fprintf(stderr, "calmora: %d ms of the scene a frame at %d frames a second: it moves at %.1f%% of its speed\n",
                     plan.StepMs, fps, static_cast<double>(playedMs) / 10.0);
    }
}

}  // namespace

int VideoCommand(const ParsedLine& line) {
    const std::string out = line.Text("--out");
    const std::optional<VideoFormat> format = VideoFormatOf(out);
    if (!format) throw UsageError("the video's name must end in .webm or .mp4: " + out);
    const int fps = line.Number("--fps", 30);
    if (fps > kMostFps) throw UsageError("--fps is at most " + std::to_string(kMostFps));
    const int quality = line.Number("--quality", 60);
    if (quality > 100) throw UsageError("--quality is at most 100");
    const bool loop = !line.Has("--seconds");
    if (!loop && line.Has("--max-seconds")) throw UsageError("--seconds makes a plain recording: it takes no --max-seconds");

    ShowOptions options = ShowOptionsFrom(line);
    options.Speed = line.Number("--speed", options.Speed);
    options.Seed = static_cast<uint32_t>(line.Number("--seed", static_cast<int>(options.Seed)));
    // Clearing the lowest bit rounds down to an even size: 641 becomes 640, while 1 becomes 0 and
    // is refused.
    if (options.Fit.Fit && (options.Fit.FitWidth % 2 != 0 || options.Fit.FitHeight % 2 != 0)) {
        const int width = options.Fit.FitWidth & ~1;
        const int height = options.Fit.FitHeight & ~1;
        if (width == 0 || height == 0) throw UsageError("a video's --fit is at least 2x2");
        std::fprintf(stderr, "calmora: fitting to %dx%d instead: a video's width and height are even\n", width, height);
        options.Fit.FitWidth = width;
        options.Fit.FitHeight = height;
    }

    TurnedShow run;
    if (!Prepare(options, run)) return 1;
    const TAnimEngine& engine = *run.Show.Engine;
    // Without --seconds this is only a starting value, which PlanLoop() is handed below.
    LoopPlan plan = PlanRecording(fps, line.Number("--seconds", 0));
    if (loop) {
        std::string why;
        if (!PlanLoop(LoopRequestOf(engine, fps, line.Number("--max-seconds", 60)), plan, why)) {
            std::fprintf(stderr, "calmora: %s\n", why.c_str());
            return 1;
        }
    }
    // Has to wait for the plan, which sets the step.
    run.Turn->SetStepMs(plan.StepMs);
    SayPlan(plan, fps, loop);

    // A scene's own size may be odd when no --fit is given. It is cropped here, not scaled:
    // 641x480 is recorded as 640x480.
    VideoSettings settings{.Width = engine.Width & ~1, .Height = engine.Height & ~1, .Fps = fps, .Quality = quality, .Frames = plan.Frames};
    if (settings.Width == 0 || settings.Height == 0) {
        std::fprintf(stderr, "calmora: the scene is %dx%d pixels: too small for a video\n", engine.Width, engine.Height);
        return 1;
    }
    if (settings.Width != engine.Width || settings.Height != engine.Height) {
        std::fprintf(stderr, "calmora: the scene is %dx%d: the video leaves out its last %s (%dx%d)\n", engine.Width,
                     engine.Height, settings.Width != engine.Width && settings.Height != engine.Height ? "column and row"
                                    : settings.Width != engine.Width                                  ? "column"
                                                                                                      : "row",
                     settings.Width, settings.Height);
    }

    // The loop's end, one run ahead by the loop's length, for the weather's cross-fade.
    std::unique_ptr<TurnedShow> ahead;
    // Uses the same options, seed included, and the same step as the first show. Without a fade
    // the pointer stays null and no second scene is loaded.
    if (plan.FadeFrames > 0) {
        ahead = std::make_unique<TurnedShow>();
        if (!Prepare(options, *ahead)) return 1;
        ahead->Turn->SetStepMs(plan.StepMs);
    }
    // Declared after both shows, so it is gone before the turns it was given are destroyed.
    LoopFrames frames(*run.Turn, ahead ? ahead->Turn.get() : nullptr, plan);

    try {
        VideoWriter writer(out, *format, settings);
        // Inside the try block, so that on an error its destructor ends the bar's line before the
        // handler prints the message.
        ProgressBar progress("frames", plan.Frames);
        for (int64_t i = 0; i < plan.Frames; ++i) {
            writer.Add(frames.Next());
            progress.Update(i + 1);
        }
        writer.Finish();
    } catch (const VideoError& e) {
        std::fprintf(stderr, "calmora: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace calmora
