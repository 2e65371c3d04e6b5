// The studio's preview in a browser: the scene being edited (a SceneDocument) and the engine
// animating it on a clock the page moves, with each frame handed over as the RGBA bytes a canvas
// takes (the engine draws from the picture in that order, so a frame needs no conversion), and
// its sounds as requests to Web Audio. Portable C++: the WebAssembly module wraps it,
// and the unit tests drive it natively.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "authoring/reader/SceneDocument.h"
#include "backends/web/WebAudioDevice.h"
#include "engine/uAnimEngine.h"
#include "platform/TickSource.h"
#include "scene/uQVProject.h"
#include "sound/SoundSchedule.h"
#include "sound/uSoundEffect.h"

namespace calmora {

class StudioSession {
public:
    StudioSession();
    ~StudioSession();
    StudioSession(const StudioSession&) = delete;
    StudioSession& operator=(const StudioSession&) = delete;

    // The scene being edited. Its changes reach the preview through the calls below, which
    // restart what the change concerns; the document's own setters change the scene alone.
    SceneDocument& Document() { return document_; }
    const SceneDocument& Document() const { return document_; }

    // Opening, as the document opens; the preview stops until Start, and the sounds start again
    // when they are on.
    bool OpenScene(std::vector<uint8_t> bytes, const std::string& name);
    bool OpenPhoto(std::vector<uint8_t> photo, const std::string& name);
    bool OpenSceneFolder(std::span<const uint8_t> zip, const std::string& name);
    bool RotateUpright();
    bool ScaleDown(int64_t maxPixels);
    bool HasScene() const { return document_.HasScene(); }
    const std::string& Error() const { return document_.Error(); }

    // Starts the show as `calmora render` does: the generator seeded with `seed`, the clock
    // standing at `now` through Prepare, the scene's weather on when it has any.
    void Start(uint32_t seed, uint32_t now);
    // Moves the clock to `now` (it may wrap) and draws the next frame.
    void StepTo(uint32_t now);
    // The engine's Step alone, as `calmora bench` times it: without the sounds and, with weather,
    // without the frame's copy (FrameRgba keeps the last one then).
    void StepEngineTo(uint32_t now);

    int Width() const { return engine_ ? engine_->GetOutput().Width() : 0; }
    int Height() const { return engine_ ? engine_->GetOutput().Height() : 0; }
    // The last frame, 4 bytes a pixel in the order red, green, blue, alpha (always 255): the
    // engine's own memory, or with weather a copy.
    std::span<const uint8_t> FrameRgba() const;
    // The rows of FrameRgba the last StartEngine or StepTo changed (none when first > last): a
    // page showing the frame puts only these on its canvas.
    int ChangedFirstRow() const { return changedFirst_; }
    int ChangedLastRow() const { return changedLast_; }

    // A stroke has ended (or a mask was imported): the engine starts again on the new mask.
    void CommitMask();
    bool ImportMask(std::span<const uint8_t> png, const std::string& name);

    // The document's undo, redo and presets, the preview starting again on what they put back.
    bool Undo();
    bool Redo();
    bool ApplyWavePreset(int region, int preset);

    // Tuning, seen by the preview at once: the engine reads the wave records at every frame,
    // except the jitter's column offsets and the mirrored picture, which it makes when it
    // starts; the weather's overlays must not see their record change while they run.
    bool SetWaveField(int region, int field, int32_t value);
    bool SetWeatherField(int field, int32_t value);

    // Sounds, as the document takes them; any change starts the schedule again.
    bool AddSound(std::vector<uint8_t> wav, const std::string& fileName);
    bool RemoveSound(int index);
    bool SetSoundField(int index, int field, int32_t value);
    // Sounds heard in the preview: the players' schedule on the preview's clock, its requests
    // written down for the page (Audio()). Off at first, so that the frames are `calmora
    // render`'s.
    void SetSoundOn(bool on);
    WebAudioDevice& Audio() { return *audio_; }

private:
    void StartSounds();
    void StopSounds();
    void FrameDrawn(bool whole);
    void StartEngine();
    // `changed` passed on; the engine, when running, started again on the document.
    bool Restarted(bool changed);

    SceneDocument document_;
    uint32_t seed_ = 1;
    std::unique_ptr<FakeTickSource> clock_;
    Bitmap32 canvasPicture_;  // the document's picture in the canvas's order, which the engine draws from
    std::unique_ptr<TAnimEngine> engine_;  // reads the document's project and canvasPicture_; freed first
    std::vector<uint8_t> weatherFrame_;  // the frame, with weather (see FrameDrawn)
    int changedFirst_ = 0;
    int changedLast_ = -1;
    bool soundOn_ = false;
    std::unique_ptr<WebAudioDevice> audio_;
    std::unique_ptr<NoFallbackSound> fallback_;
    std::unique_ptr<TSoundEffect> player_;  // plays on audio_; freed before it
    std::unique_ptr<SoundSchedule> schedule_;
};

// Rewrites a frame of 0x00RRGGBB pixels as RGBA bytes with full alpha.
void FrameToRgba(const Bitmap32& frame, std::vector<uint8_t>& rgba);
// The same into a bitmap, whose words then read R, G, B, 255 in memory (little-endian).
void PictureInCanvasOrder(const Bitmap32& picture, Bitmap32& out);

}  // namespace calmora
