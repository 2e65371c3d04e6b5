// The studio's WebAssembly module: the page's JavaScript calls these functions by name. The
// module holds one session, the scene being edited in this page, and the buffers it hands out.
#include <emscripten/emscripten.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "authoring/writer/RecordFields.h"
#include "authoring/writer/WavePresets.h"
#include "backends/web/CanvasOrder.h"
#include "backends/web/LoopRecording.h"
#include "backends/web/StudioSession.h"
#include "backends/web/WebWallpaper.h"
#include "platform/Json.h"

namespace {

struct Module {
    calmora::StudioSession Session;
    std::vector<uint8_t> Buffer;  // the last overlay, mask picture or project file handed out
    std::string Text;             // the last text handed out
    std::array<std::vector<uint8_t>, 2> Tars;  // the Linux package's control and data tars
    std::unique_ptr<calmora::LoopRecording> Loop;  // the loop video being made
};

Module& State() {
    static const std::unique_ptr<Module> state = std::make_unique<Module>();
    return *state;
}

calmora::StudioSession& Session() { return State().Session; }
calmora::SceneDocument& Document() { return Session().Document(); }
calmora::MaskEditor& Mask() { return Document().Mask(); }

std::vector<uint8_t> Bytes(const uint8_t* data, int size) {
    if (data == nullptr || size <= 0) return {};
    return {data, data + size};
}

}  // namespace

extern "C" {

// ---- the scene and its preview ----

// The file's bytes (in the module's memory, still the caller's) and its name for messages.
// 1 when the scene opened; 0 with studio_error() telling why, the open scene kept.
EMSCRIPTEN_KEEPALIVE int studio_open_scene(const uint8_t* data, int size, const char* name) {
    return Session().OpenScene(Bytes(data, size), name) ? 1 : 0;
}

// A JPEG or PNG photo.
EMSCRIPTEN_KEEPALIVE int studio_open_photo(const uint8_t* data, int size, const char* name) {
    return Session().OpenPhoto(Bytes(data, size), name) ? 1 : 0;
}

// A zipped scene folder.
EMSCRIPTEN_KEEPALIVE int studio_open_scene_folder(const uint8_t* data, int size, const char* name) {
    return Session().OpenSceneFolder(Bytes(data, size), name) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* studio_error() { return Session().Error().c_str(); }

// UTF-8 (the scene stores Windows-1252).
EMSCRIPTEN_KEEPALIVE const char* studio_title() {
    State().Text = Document().TitleUtf8();
    return State().Text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* studio_description() {
    State().Text = Document().DescriptionUtf8();
    return State().Text.c_str();
}

// After opening a photo: its EXIF orientation, what the author should know about it ("" when
// nothing), and turning it upright (1 when done).
EMSCRIPTEN_KEEPALIVE int studio_orientation() { return Document().PhotoOrientation(); }

EMSCRIPTEN_KEEPALIVE const char* studio_warning() { return Document().Warning().c_str(); }

EMSCRIPTEN_KEEPALIVE int studio_rotate_upright() { return Session().RotateUpright() ? 1 : 0; }

// A photo too large to preview smoothly replaced by a copy of at most `maxPixels`; 1 when done.
EMSCRIPTEN_KEEPALIVE int studio_scale_down(double maxPixels) {
    return Session().ScaleDown(static_cast<int64_t>(maxPixels)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void studio_start(uint32_t seed, uint32_t now) { Session().Start(seed, now); }

// Draws the frame for the clock reading `now` and returns its RGBA bytes (width x height x 4).
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_step(uint32_t now) {
    Session().StepTo(now);
    return Session().FrameRgba().data();
}

// The engine's Step alone, for the benchmark page.
EMSCRIPTEN_KEEPALIVE void studio_step_engine(uint32_t now) { Session().StepEngineTo(now); }

EMSCRIPTEN_KEEPALIVE const uint8_t* studio_frame() { return Session().FrameRgba().data(); }

// The rows of the frame the last studio_step or studio_start changed (none when first > last).
EMSCRIPTEN_KEEPALIVE int studio_changed_first_row() { return Session().ChangedFirstRow(); }

EMSCRIPTEN_KEEPALIVE int studio_changed_last_row() { return Session().ChangedLastRow(); }

// The still photo as RGBA bytes of the frame's size, for "before / after".
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_still() {
    calmora::FrameToRgba(*Document().Project().Picture, State().Buffer);
    return State().Buffer.data();
}

EMSCRIPTEN_KEEPALIVE int studio_width() { return Session().Width(); }

EMSCRIPTEN_KEEPALIVE int studio_height() { return Session().Height(); }

// The project file with the mask as painted; its size is studio_buffer_size().
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_project_file() {
    State().Buffer = Document().ProjectFile();
    return State().Buffer.data();
}

// The Linux package, step one: the control and data tars for the page to gzip, taken with
// studio_deb_tar(0 or 1) and studio_deb_tar_size(0 or 1). 0 with studio_error() on failure.
EMSCRIPTEN_KEEPALIVE int studio_deb_tars(const uint8_t* player, int size, const char* depends, const char* name, double mtime) {
    const std::span<const uint8_t> bytes(player, size > 0 ? static_cast<size_t>(size) : 0);
    return Document().DebianTars(bytes, depends, name, static_cast<uint64_t>(mtime), State().Tars[0], State().Tars[1]) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* studio_deb_tar(int which) { return State().Tars[which == 0 ? 0 : 1].data(); }

EMSCRIPTEN_KEEPALIVE int studio_deb_tar_size(int which) { return static_cast<int>(State().Tars[which == 0 ? 0 : 1].size()); }

// Step two: the gzipped tars into the package; its size is studio_buffer_size().
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_deb(const uint8_t* control, int controlSize, const uint8_t* data, int dataSize, double mtime) {
    State().Tars[0].clear();
    State().Tars[1].clear();
    State().Buffer = calmora::SceneDocument::DebianPackage(Bytes(control, controlSize), Bytes(data, dataSize), static_cast<uint64_t>(mtime));
    return State().Buffer.data();
}

// The scene folder as a zip; its size is studio_buffer_size().
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_scene_zip() {
    State().Buffer = Document().SceneFolderZip();
    return State().Buffer.data();
}

// The bare player's bytes with the scene appended (a finished screensaver); its size is
// studio_buffer_size(), 0 with studio_error() when the player cannot take it.
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_pack_onto(const uint8_t* player, int size) {
    State().Buffer = Document().PackedOnto(std::span<const uint8_t>(player, size > 0 ? static_cast<size_t>(size) : 0));
    return State().Buffer.data();
}

// The web wallpaper of the scene (the zip `calmora web` writes) from the wallpaper's template and
// engine served beside the page; its size is studio_buffer_size(), 0 when they are not the build's.
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_web_wallpaper(const char* page, const char* engine) {
    try {
        State().Buffer = calmora::WebWallpaperZip({page, engine}, Document().ProjectFile());
    } catch (const calmora::WallpaperError&) {
        State().Buffer.clear();
    }
    return State().Buffer.data();
}

// The loop video of the scene as `calmora video` makes it at `fps` within `maxSeconds`, fitted to
// `width` x `height` when they are above 0 (else the scene's size): its plan as
// JSON (Frames, StepMs, FadeFrames, WaterPeriod, Width, Height), or {"Error": why}. Its frames
// follow, one per studio_loop_frame() (RGBA, Width x Height x 4), until studio_loop_end().
EMSCRIPTEN_KEEPALIVE const char* studio_loop_start(int fps, int maxSeconds, int width, int height) {
    State().Loop = std::make_unique<calmora::LoopRecording>();
    std::string why;
    calmora::JsonWriter json;
    json.Begin();
    if (State().Loop->Start(Document().ProjectFile(), fps, maxSeconds, width, height, why)) {
        const calmora::LoopPlan& plan = State().Loop->Plan();
        json.Value("Frames", plan.Frames)
            .Value("StepMs", plan.StepMs)
            .Value("FadeFrames", plan.FadeFrames)
            .Value("WaterPeriod", plan.WaterPeriod)
            .Value("Width", State().Loop->Width())
            .Value("Height", State().Loop->Height());
    } else {
        State().Loop.reset();
        json.Value("Error", why);
    }
    State().Text = json.End().Text();
    return State().Text.c_str();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* studio_loop_frame() { return State().Loop ? State().Loop->Next().data() : nullptr; }

EMSCRIPTEN_KEEPALIVE void studio_loop_end() { State().Loop.reset(); }

EMSCRIPTEN_KEEPALIVE int studio_buffer_size() { return static_cast<int>(State().Buffer.size()); }

// ---- painting the mask (picture pixels; region 0 is land) ----

EMSCRIPTEN_KEEPALIVE void studio_begin() { Document().BeginEdit(); }

EMSCRIPTEN_KEEPALIVE void studio_revert() { Mask().Revert(); }

// One history for the mask and the records; the preview restarts on what comes back.
EMSCRIPTEN_KEEPALIVE int studio_undo() { return Session().Undo() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int studio_redo() { return Session().Redo() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void studio_commit() { Session().CommitMask(); }

// `toEdges` 1: the stroke keeps to the photo's edges, as the fill does.
EMSCRIPTEN_KEEPALIVE double studio_brush(double x0, double y0, double x1, double y1, double diameter, int region, int toEdges) {
    if (toEdges == 1) return static_cast<double>(Mask().Brush(*Document().Project().Picture, {x0, y0}, {x1, y1}, diameter, region));
    return static_cast<double>(Mask().Brush({x0, y0}, {x1, y1}, diameter, region));
}

// `xy` holds `count` points as x, y pairs.
EMSCRIPTEN_KEEPALIVE double studio_polygon(const double* xy, int count, int region) {
    std::vector<calmora::MaskPoint> points;
    for (int i = 0; i < count; ++i) points.push_back({xy[2 * i], xy[2 * i + 1]});
    return static_cast<double>(Mask().Polygon(points, region));
}

// `cleanUnder`: holes and islands smaller than this many pixels are cleaned (0 leaves them).
EMSCRIPTEN_KEEPALIVE double studio_fill(int x, int y, int region, double cleanUnder) {
    return static_cast<double>(Mask().Fill(*Document().Project().Picture, x, y, region, static_cast<int64_t>(cleanUnder)));
}

EMSCRIPTEN_KEEPALIVE double studio_wand(int x, int y, int tolerance, int region, double cleanUnder) {
    return static_cast<double>(Mask().Wand(*Document().Project().Picture, x, y, tolerance, region, static_cast<int64_t>(cleanUnder)));
}

// Grows (pixels > 0) or shrinks the region.
EMSCRIPTEN_KEEPALIVE double studio_grow_region(int region, int pixels) { return static_cast<double>(Mask().GrowRegion(region, pixels)); }

// 0 when the photo shows no water it can tell: then no edit is started, so the history is as it
// was; otherwise the proposal is one edit (the page commits it).
EMSCRIPTEN_KEEPALIVE double studio_find_water(int region) {
    const calmora::WaterGuess guess = Mask().ProposeWater(*Document().Project().Picture);
    if (guess.Water.Count() == 0) return 0;
    Document().BeginEdit();
    return static_cast<double>(Mask().Take(guess.Water, region));
}

EMSCRIPTEN_KEEPALIVE double studio_below(int y, int region) { return static_cast<double>(Mask().Below(y, region)); }

// The regions in their colours, opaque, land transparent (the page sets the overlay's opacity).
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_overlay() {
    Document().MaskOverlay(255, State().Buffer);
    return State().Buffer.data();
}

// The mask as the PNG the tool reads: the five colours, opaque.
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_mask_picture() {
    Document().MaskPicture(State().Buffer);
    return State().Buffer.data();
}

// The PNG file's bytes.
EMSCRIPTEN_KEEPALIVE int studio_import_mask(const uint8_t* data, int size, const char* name) {
    return Session().ImportMask(Bytes(data, size), name) ? 1 : 0;
}

// ---- tuning (fields numbered as in backends/web/StudioSession.h) ----

// The records' fields, the weather kinds and the play modes as JSON (the page builds its tuning
// panel from it); a field's number is its index in its table.
EMSCRIPTEN_KEEPALIVE const char* studio_field_table() {
    static const std::string table = calmora::FieldTableJson();
    return table.c_str();
}

// The wave presets as JSON (names and the values each sets), and one set on a region as one
// undoable step.
EMSCRIPTEN_KEEPALIVE const char* studio_presets() {
    static const std::string presets = calmora::WavePresetsJson();
    return presets.c_str();
}

EMSCRIPTEN_KEEPALIVE int studio_apply_preset(int region, int preset) {
    return Session().ApplyWavePreset(region, preset) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int studio_wave(int region, int field) { return Document().WaveField(region, field); }

EMSCRIPTEN_KEEPALIVE int studio_set_wave(int region, int field, int value) {
    return Session().SetWaveField(region, field, value) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int studio_weather(int field) { return Document().WeatherField(field); }

EMSCRIPTEN_KEEPALIVE int studio_set_weather(int field, int value) { return Session().SetWeatherField(field, value) ? 1 : 0; }

// UTF-8 texts; 0 with studio_error() when one cannot be stored.
EMSCRIPTEN_KEEPALIVE int studio_set_texts(const char* title, const char* description) {
    return Document().SetTexts(title, description) ? 1 : 0;
}

// ---- sounds (fields numbered as in backends/web/StudioSession.h) ----

// A WAV clip's bytes and its file name; 0 with studio_error() naming the file and what to do.
EMSCRIPTEN_KEEPALIVE int studio_add_sound(const uint8_t* data, int size, const char* name) {
    return Session().AddSound(Bytes(data, size), name) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int studio_remove_sound(int index) { return Session().RemoveSound(index) ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int studio_sound_count() { return Document().SoundCount(); }

EMSCRIPTEN_KEEPALIVE const char* studio_sound_name(int index) {
    State().Text = Document().SoundNameUtf8(index);
    return State().Text.c_str();
}

EMSCRIPTEN_KEEPALIVE int studio_sound(int index, int field) { return Document().SoundField(index, field); }

EMSCRIPTEN_KEEPALIVE int studio_set_sound(int index, int field, int value) {
    return Session().SetSoundField(index, field, value) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void studio_sound_on(int on) { Session().SetSoundOn(on != 0); }

// What the schedule asked of the channels since the last call: studio_command_count() requests of
// three 32-bit numbers each (kind, channel, volume), taken with studio_commands_taken().
EMSCRIPTEN_KEEPALIVE const int32_t* studio_commands() {
    static_assert(sizeof(calmora::SoundCommand) == 3 * sizeof(int32_t));
    return reinterpret_cast<const int32_t*>(Session().Audio().Commands().data());
}

EMSCRIPTEN_KEEPALIVE int studio_command_count() { return static_cast<int>(Session().Audio().Commands().size()); }

EMSCRIPTEN_KEEPALIVE void studio_commands_taken() { Session().Audio().ClearCommands(); }

// The WAV bytes a channel holds; their size is studio_clip_size(channel).
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_clip(int channel) { return Session().Audio().Clip(channel).data(); }

EMSCRIPTEN_KEEPALIVE int studio_clip_size(int channel) { return static_cast<int>(Session().Audio().Clip(channel).size()); }

}  // extern "C"
