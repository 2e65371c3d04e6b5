/*
 * Prints what a scene holds as one JSON object on stdout. The scene is loaded, resized if --fit
 * asks for it and its mask counted by region; the fields are then written in order through one
 * JsonWriter. A scene that fails to load still gives a full object, made from a default TProject
 * with Loaded false, followed by the error on stderr and exit code 1.
 */
#include <array>
#include <cstdio>

#include "Commands.h"
#include "platform/Json.h"
#include "SceneLoading.h"
#include "engine/uResizer.h"
#include "platform/Cp1252.h"
#include "scene/uFileIO.h"

namespace calmora {

int InfoCommand(const ParsedLine& line) {
    const std::string& scene = line.Positionals.at(0);
    const SceneOptions options = SceneOptionsFrom(line);

    TProject loaded;
    std::string error;
    const bool ok = LoadScene(scene, loaded, error);
    TProject fresh;
    // After a failed load p is the default project, so nothing that LoadScene left in loaded gets
    // printed.
    TProject& p = ok ? loaded : fresh;
    // Resizing comes before the counting and the output, so the sizes and region counts are those
    // after the fit.
    if (ok && options.Fit) ResizeProject(options.Proportional, p, options.FitWidth, options.FitHeight);

    // One counter per region, index 0 to 4. Together they add up to the mask's width times height:
    // 307200 for 640x480.
    std::array<int64_t, 5> regionPixels{};
    for (int y = 0; y < p.Mask->Height(); ++y) {
        for (int x = 0; x < p.Mask->Width(); ++x) ++regionPixels[static_cast<size_t>(ColorToRegion(p.Mask->Pixel(x, y)))];
    }

    JsonWriter j;
    j.Begin();
    j.Value("Loaded", ok);
    // The scene's texts are Windows-1252 and JSON wants UTF-8, hence the conversion here and for
    // the sound names.
    j.Value("Title", Cp1252ToUtf8(p.Title));
    j.Value("Description", Cp1252ToUtf8(p.Description));
    j.Value("Speed", p.Speed);
    j.Begin("Picture").Value("Width", p.Picture->Width()).Value("Height", p.Picture->Height()).End();
    j.Begin("Thumbnail").Value("Width", p.Thumbnail->Width()).Value("Height", p.Thumbnail->Height()).End();
    j.Begin("Mask").Value("Width", p.Mask->Width()).Value("Height", p.Mask->Height()).BeginArray("RegionPixels");
    // Array elements have no key, so the name is null.
    for (const int64_t n : regionPixels) j.Value(nullptr, n);
    j.EndArray().End();
    j.BeginArray("WaveParams");
    for (int r = 0; r < 4; ++r) {
        const TWaveParam& w = p.GetWaveParam(r);
        j.Begin()
            .Value("Amplitude", w.Amplitude)
            .Value("WaveCount", w.WaveCount)
            .Value("Speed", w.Speed)
            .Value("Direction", w.Direction)
            .Value("HorzRipple", static_cast<int32_t>(w.HorzRipple))
            .Value("VertRipple", static_cast<int32_t>(w.VertRipple))
            .Value("Perspective", static_cast<int32_t>(w.Perspective))
            .Value("Period", w.Period)
            .Value("Jitter", w.Jitter)
            .Value("Reflection", static_cast<int32_t>(w.Reflection))
            .End();
    }
    j.EndArray();
    const TWeatherParam& wp = *p.Weather;
    j.Begin("Weather")
        .Value("Kind", wp.Kind)
        .Value("Count", wp.Count)
        .Value("SpeedIndex", wp.SpeedIndex)
        .Value("Angle", wp.Angle)
        .Value("DropLength", wp.DropLength)
        .Value("Opacity", wp.Opacity)
        .End();
    j.BeginArray("Sounds");
    for (const TSoundEntry& e : p.Sounds) {
        j.Begin()
            .Value("FileName", Cp1252ToUtf8(e.Name()))
            .Value("PlayMode", e.PlayMode)
            .Value("MinInterval", e.MinInterval)
            .Value("MaxInterval", e.MaxInterval)
            .End();
    }
    j.EndArray();
    j.Value("SoundCount", static_cast<int32_t>(p.SoundCount()));
    j.End();
    std::printf("%s\n", j.Text().c_str());
    if (!ok) {
        std::fprintf(stderr, "calmora: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace calmora
