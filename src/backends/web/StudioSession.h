// The studio's preview in a browser: the scene being edited (a SceneDocument) and the engine
// animating it on a clock the page moves, with each frame handed over as the RGBA bytes a canvas
// takes (CanvasFrame), and its sounds as requests to Web Audio. Portable C++: the WebAssembly module wraps it,
// and the unit tests drive it natively.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "authoring/reader/SceneDocument.h"
#include "backends/web/CanvasFrame.h"
#include "backends/web/WebAudioDevice.h"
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

    int Width() const { return canvas_.Width(); }
    int Height() const { return canvas_.Height(); }
    // The last frame as a canvas takes it, and the rows the last start or StepTo changed
    // (CanvasFrame).
    std::span<const uint8_t> FrameRgba() const { return canvas_.Rgba(); }
    int ChangedFirstRow() const { return canvas_.ChangedFirstRow(); }
    int ChangedLastRow() const { return canvas_.ChangedLastRow(); }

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
    void StartEngine();
    // `changed` passed on; the engine, when running, started again on the document.
    bool Restarted(bool changed);

    SceneDocument document_;
    uint32_t seed_ = 1;
    std::unique_ptr<FakeTickSource> clock_;
    CanvasFrame canvas_;  // the engine, reading the document's project and clock_; stopped first
    bool soundOn_ = false;
    std::unique_ptr<WebAudioDevice> audio_;
    std::unique_ptr<NoFallbackSound> fallback_;
    std::unique_ptr<TSoundEffect> player_;  // plays on audio_; freed before it
    std::unique_ptr<SoundSchedule> schedule_;
};

}  // namespace calmora
