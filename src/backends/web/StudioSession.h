// The studio's preview in a browser: a scene held in memory (a project file, a finished
// screensaver or a photo) and the engine animating it on a clock the page moves, with each frame
// handed over as the RGBA bytes a canvas takes. Portable C++: the WebAssembly module wraps it,
// and the unit tests drive it natively.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "authoring/MaskEditor.h"
#include "authoring/ProjectWriter.h"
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

    // Opens a bare project file or any file with a scene package appended. On failure returns
    // false, Error() names the file and the reason, and the open scene stays as it was.
    bool OpenScene(std::vector<uint8_t> bytes, const std::string& name);
    // Opens a photo as a new scene, as `pack` takes a picture: a JPEG's bytes are stored as they
    // are, a PNG is encoded (quality 95, no chroma subsampling); the whole mask is land and the
    // thumbnail is made as `pack` makes it. Failure as for OpenScene.
    bool OpenPhoto(std::vector<uint8_t> photo, const std::string& name);
    // Opens a zipped scene folder (scene.ini with its picture, mask and clips) as `calmora pack`
    // reads the folder. Its warnings and what was changed on the way in go to Warning().
    // Failure as for OpenScene.
    bool OpenSceneFolder(std::span<const uint8_t> zip, const std::string& name);
    bool HasScene() const { return !projectFile_.empty(); }
    const std::string& Error() const { return error_; }
    // After OpenPhoto or OpenSceneFolder: the camera's EXIF orientation of the picture (1
    // upright), and what the author should know ("" when nothing); the photo is shown as stored,
    // as the players show it.
    int PhotoOrientation() const { return orientation_; }
    const std::string& Warning() const { return warning_; }
    // Turns the open photo's pixels upright by its orientation, re-encoded as `pack` encodes a
    // PNG (quality 95, no chroma subsampling). The mask starts again as land when the sides
    // swap, and is turned with the picture otherwise; the undo steps are forgotten.
    bool RotateUpright();

    // Starts the show as `calmora render` does: the generator seeded with `seed`, the clock
    // standing at `now` through Prepare, the scene's weather on when it has any.
    void Start(uint32_t seed, uint32_t now);
    // Moves the clock to `now` (it may wrap) and draws the next frame.
    void StepTo(uint32_t now);
    // The same without handing the frame over (FrameRgba keeps the last one): the engine's Step
    // alone, as `calmora bench` times it.
    void StepEngineTo(uint32_t now);

    int Width() const { return frame_.empty() ? 0 : engine_->GetOutput().Width(); }
    int Height() const { return frame_.empty() ? 0 : engine_->GetOutput().Height(); }
    // The last frame, 4 bytes a pixel in the order red, green, blue, alpha (always 255).
    std::span<const uint8_t> FrameRgba() const { return frame_; }
    // The open scene's project file as the players would read it, with the mask as painted.
    std::vector<uint8_t> ProjectFile() const;
    const TProject& Project() const { return *project_; }

    // The scene's authoring folder zipped, as `calmora unpack` writes it: scene.ini,
    // picture.jpg, thumbnail.jpg, mask.png and the clips; unzipped, `calmora pack` makes
    // ProjectFile() of it again.
    std::vector<uint8_t> SceneFolderZip() const;

    // A finished screensaver: a copy of the bare player (Windows or Linux) with the scene's
    // package appended, as `calmora pack --player` makes it (entry 0 the project, entry 1 empty,
    // then the clips the opened scene carried). Empty, with Error(), when the player already
    // carries a scene.
    std::vector<uint8_t> PackedOnto(std::span<const uint8_t> player);

    // The Linux package as `calmora pack --deb` makes it, in two steps around the page's gzip:
    // DebianTars makes the control and data tars (the bare Linux player `player` with the scene
    // appended, `depends` the Depends the build wrote beside it, the package named after `name`,
    // dated `mtime`); DebianPackage puts the gzipped tars into the `ar` archive. False with
    // Error() when the player or the name cannot serve.
    bool DebianTars(std::span<const uint8_t> player, const std::string& depends, const std::string& name, uint64_t mtime,
                    std::vector<uint8_t>& controlTar, std::vector<uint8_t>& dataTar);
    static std::vector<uint8_t> DebianPackage(std::vector<uint8_t> controlGz, std::vector<uint8_t> dataGz, uint64_t mtime);

    // Painting: the studio draws on the editor (MaskEditor's operations, Begin, Revert, Undo,
    // Redo) and calls CommitMask when a stroke ends, which hands the mask to the engine. A region
    // painted for the first time whose wave record has no period gets kDefaultWave, so that it
    // moves and the project stays loadable.
    MaskEditor& Mask() { return editor_; }
    void CommitMask();
    // The mask over the photo: each region in its colour at `alpha` (0..255), land transparent.
    void MaskOverlay(uint8_t alpha, std::vector<uint8_t>& rgba) const;
    // The mask as the PNG the tool reads: opaque RGBA in the five colours (land black).
    void MaskPicture(std::vector<uint8_t>& rgba) const;
    // Takes an imported mask (a PNG of the picture's size in only the five colours, decoded as
    // `pack` decodes it) as one edit; false with Error() naming the file and what is wrong (the
    // first stray pixel, the size), the mask kept.
    bool ImportMask(std::span<const uint8_t> png, const std::string& name);

    // Tuning, seen by the preview at once. Values are stored as given; the ranges are the
    // authoring format's (flags 0..255, a period above 0, SpeedIndex 0..20, Opacity 0..10).
    // A field outside its range, or an unknown field, changes nothing and returns false.
    int32_t WaveField(int region, int field) const;
    bool SetWaveField(int region, int field, int32_t value);
    int32_t WeatherField(int field) const;
    bool SetWeatherField(int field, int32_t value);
    // Title and description in UTF-8 (a line break in the description is stored as CR LF); false
    // with Error() when a character cannot be stored in Windows-1252.
    bool SetTexts(const std::string& title, const std::string& description);
    std::string TitleUtf8() const;
    std::string DescriptionUtf8() const;

    // Sounds: WAV clips as `pack` takes them (16-bit PCM, or 24/32-bit PCM and float converted
    // to it), named by the file, play mode 0 with no intervals at first. AddSound fails with
    // Error() naming the file and what to do, the scene unchanged.
    bool AddSound(std::vector<uint8_t> wav, const std::string& fileName);
    bool RemoveSound(int index);
    int SoundCount() const;
    std::string SoundNameUtf8(int index) const;
    // PlayMode (0 loop from the start, 1 random waits, 2 fixed interval), MinInterval and
    // MaxInterval (seconds, 0 or more); false for a value outside that.
    int32_t SoundField(int index, int field) const;
    bool SetSoundField(int index, int field, int32_t value);
    // Sounds heard in the preview: the players' schedule on the preview's clock, its requests
    // written down for the page (Audio()). Off at first, so that the frames are `calmora
    // render`'s; any change to the sounds starts the schedule again.
    void SetSoundOn(bool on);
    WebAudioDevice& Audio() { return *audio_; }

private:
    void StartSounds();
    void StopSounds();
    bool Adopt(std::vector<uint8_t> projectFile, const std::string& name);
    void ConvertFrame();
    void StartEngine();

    std::vector<uint8_t> projectFile_;
    std::vector<std::vector<uint8_t>> clips_;  // package entries 2.. of the opened scene
    ProjectFileData data_;  // the scene as stored; the mask and waves as edited
    MaskEditor editor_;
    uint32_t seed_ = 1;
    std::unique_ptr<TProject> project_;
    std::unique_ptr<FakeTickSource> clock_;
    std::unique_ptr<TAnimEngine> engine_;  // reads project_; freed first
    std::vector<uint8_t> frame_;
    std::string error_;
    std::string warning_;
    bool soundOn_ = false;
    std::unique_ptr<WebAudioDevice> audio_;
    std::unique_ptr<NoFallbackSound> fallback_;
    std::unique_ptr<TSoundEffect> player_;  // plays on audio_; freed before it
    std::unique_ptr<SoundSchedule> schedule_;
    int orientation_ = 1;
};

// The fields of a wave record by number, as the page names them.
enum WaveFieldIndex : int { kAmplitude, kWaveCount, kSpeed, kDirection, kHorzRipple, kVertRipple, kPerspective, kReflection, kPeriod, kJitter, kWaveFields };
// The fields of the weather record by number.
enum WeatherFieldIndex : int { kKind, kCount, kSpeedIndex, kAngle, kDropLength, kOpacity, kWeatherFields };
// The fields of a sound entry by number.
enum SoundFieldIndex : int { kPlayMode, kMinInterval, kMaxInterval, kSoundFields };

// What a region painted for the first time moves with: small waves, growing towards the bottom.
constexpr TWaveParam kDefaultWave{.Amplitude = 4, .WaveCount = 14, .Speed = 12, .Direction = 1, .VertRipple = 1,
                                  .Perspective = 1, .Period = 360};

// Rewrites a frame of 0x00RRGGBB pixels as RGBA bytes with full alpha.
void FrameToRgba(const Bitmap32& frame, std::vector<uint8_t>& rgba);

}  // namespace calmora
