/*
 * Keeps a running preview and its sounds in step with a scene while it is edited. Start seeds the
 * generator and builds an engine on the document's project; each StepTo moves the clock, steps the
 * engine, lets the sound schedule ask for clips, and refreshes the RGBA frame. The edit calls
 * change the document first and rebuild the engine or the sounds when that change calls for it. A
 * rebuild reuses the stored seed and the clock's current reading. The engine refers to the
 * document's project, so it is dropped when the document replaces its scene.
 */
#include "backends/web/StudioSession.h"

#include <algorithm>
#include <cstring>

#include "authoring/writer/RecordFields.h"
#include "engine/ShowStart.h"
#include "platform/Random.h"

namespace calmora {

StudioSession::StudioSession()
    : clock_(std::make_unique<FakeTickSource>(0)),
      audio_(std::make_unique<WebAudioDevice>()),
      fallback_(std::make_unique<NoFallbackSound>()) {
    // Clearing the frame along with the engine matters: Width and Height take a frame that is not
    // empty as proof that engine_ exists.
    document_.OnReplacing([this] {
        StopSounds();
        engine_.reset();
        frame_.clear();
    });
}

StudioSession::~StudioSession() {
    StopSounds();
    engine_.reset();
}

// The preview and sounds stopped when the document took the new scene (OnReplacing); its clips
// may sound at once.
bool StudioSession::OpenScene(std::vector<uint8_t> bytes, const std::string& name) {
    if (!document_.OpenScene(std::move(bytes), name)) return false;
    if (soundOn_) StartSounds();
    return true;
}

bool StudioSession::OpenPhoto(std::vector<uint8_t> photo, const std::string& name) {
    return document_.OpenPhoto(std::move(photo), name);
}

bool StudioSession::OpenSceneFolder(std::span<const uint8_t> zip, const std::string& name) {
    if (!document_.OpenSceneFolder(zip, name)) return false;
    if (soundOn_) StartSounds();
    return true;
}

bool StudioSession::RotateUpright() {
    // Read before the document call, because the OnReplacing callback drops engine_ whenever that
    // call fires it. A preview that was stopped stays stopped.
    const bool running = engine_ != nullptr;
    if (!document_.RotateUpright()) return false;
    if (running) StartEngine();
    return true;
}

bool StudioSession::ScaleDown(int64_t maxPixels) {
    const bool running = engine_ != nullptr;
    if (!document_.ScaleDown(maxPixels)) return false;
    if (running) StartEngine();
    return true;
}

// With no scene this only stops the preview. The seed is kept for the restarts that later edits
// cause, and the clock is set first because the new engine is started on its reading.
void StudioSession::Start(uint32_t seed, uint32_t now) {
    engine_.reset();
    frame_.clear();
    if (!HasScene()) return;
    seed_ = seed;
    clock_->Set(now);
    StartEngine();
}

// Prepares the engine at the clock's reading, as `calmora render` does after loading.
void StudioSession::StartEngine() {
    // Seeding again at every restart gives the same random sequence for the same seed, so an edit
    // does not reshuffle the picture by itself.
    SetFixedSeed(seed_);
    Randomize();
    engine_ = StartShow(document_.Project(), *clock_);
    // The rows a new engine reports as changed say nothing about what the previous engine left in
    // frame_, so the first conversion must cover the whole frame.
    converted_ = false;
    ConvertFrame();
}

void StudioSession::StepTo(uint32_t now) {
    if (!engine_) return;
    clock_->Set(now);
    engine_->Step();
    // After the engine's Step, as the show does it.
    if (schedule_) {
        const std::span<const TSoundEntry> entries(document_.Data().Sounds.data(), static_cast<size_t>(document_.SoundCount()));
        schedule_->Update(entries, *clock_, [this](int clip, bool loop) {
            player_->Play(clip, loop);
            return true;
        });
    }
    ConvertFrame();
}

// The sound schedule is not updated here either; only StepTo moves it on.
void StudioSession::StepEngineTo(uint32_t now) {
    if (!engine_) return;
    clock_->Set(now);
    engine_->Step();
}

void StudioSession::CommitMask() {
    if (!HasScene()) return;
    // The engine goes before the mask changes beneath it. Unlike Undo, this starts the preview
    // even if it was not running.
    engine_.reset();
    document_.CommitMask();
    StartEngine();
}

bool StudioSession::ImportMask(std::span<const uint8_t> png, const std::string& name) {
    if (!document_.ImportMask(png, name)) return false;
    engine_.reset();
    StartEngine();
    return true;
}

// Any of these may change the mask, the weather or what the engine makes when it starts.
bool StudioSession::Undo() { return Restarted(document_.Undo()); }

bool StudioSession::Redo() { return Restarted(document_.Redo()); }

bool StudioSession::ApplyWavePreset(int region, int preset) { return Restarted(document_.ApplyWavePreset(region, preset)); }

// The document has already changed by the time this runs, since the argument is evaluated first. A
// change that was refused leaves the running engine alone, and a stopped preview is not started.
bool StudioSession::Restarted(bool changed) {
    if (changed && engine_) {
        engine_.reset();
        StartEngine();
    }
    return changed;
}

bool StudioSession::SetWaveField(int region, int field, int32_t value) {
    if (!document_.SetWaveField(region, field, value)) return false;
    const std::span<const RecordField<TWaveParam>> fields = WaveFields();
    // The two fields are found by name, so the test holds if their numbers in the table move.
    // Other fields need no restart.
    if (engine_ && (field == FieldNumber(fields, "Jitter") || field == FieldNumber(fields, "Reflection"))) StartEngine();
    return true;
}

bool StudioSession::SetWeatherField(int field, int32_t value) {
    if (!document_.SetWeatherField(field, value)) return false;
    engine_.reset();
    StartEngine();
    return true;
}

bool StudioSession::AddSound(std::vector<uint8_t> wav, const std::string& fileName) {
    if (!document_.AddSound(std::move(wav), fileName)) return false;
    if (soundOn_) StartSounds();
    return true;
}

bool StudioSession::RemoveSound(int index) {
    if (!document_.RemoveSound(index)) return false;
    // Player and schedule are rebuilt whole rather than patched, so that entries, clips and player
    // indexes match again. A refused removal leaves the current sounds playing.
    if (soundOn_) StartSounds();
    return true;
}

bool StudioSession::SetSoundField(int index, int field, int32_t value) {
    if (!document_.SetSoundField(index, field, value)) return false;
    if (soundOn_) StartSounds();
    return true;
}

// The setting is remembered even without a scene, and OpenScene then starts the sounds. Switching
// on twice starts them afresh.
void StudioSession::SetSoundOn(bool on) {
    soundOn_ = on;
    if (on) {
        StartSounds();
    } else {
        StopSounds();
    }
}

// The clips go to the channels in sound order, as the show loads them from the package.
void StudioSession::StartSounds() {
    // Stopping first also means that, without a scene, schedule_ stays null and StepTo skips the
    // sounds.
    StopSounds();
    if (!HasScene()) return;
    player_ = std::make_unique<TSoundEffect>(*audio_, *fallback_);
    schedule_ = std::make_unique<SoundSchedule>();
    const std::vector<std::vector<uint8_t>>& clips = document_.Clips();
    const std::span<const TSoundEntry> entries(document_.Data().Sounds.data(), static_cast<size_t>(document_.SoundCount()));
    // Gives each sound its index in the player, or -1 when it has no clip bytes. The player holds
    // only the clips added, so the numbers can differ: asked for sounds 0, 1 and 2 in turn, with
    // clip 1 empty, this returns 0, -1 and 1.
    schedule_->Begin(entries, *clock_, [this, &entries, &clips](int i) {
        const size_t entry = static_cast<size_t>(i);
        if (entry >= clips.size() || clips[entry].empty()) return -1;
        const int index = player_->Count();
        player_->AddSoundBytes(entries[entry].Name(), clips[entry]);
        return index;
    });
}

void StudioSession::StopSounds() {
    // StepTo tests only schedule_ before it uses player_, so the two must be made and dropped
    // together.
    schedule_.reset();
    player_.reset();  // stops every channel
}

// The whole frame when the engine starts (or its size changed), then only the rows it changed:
// the rest of the RGBA frame is still the last one's.
void StudioSession::ConvertFrame() {
    const Bitmap32& output = engine_->GetOutput();
    if (frame_.size() != output.PixelCount() * 4 || !converted_) {
        FrameToRgba(output, frame_);
        changedFirst_ = 0;
        changedLast_ = output.Height() - 1;
        converted_ = true;
        return;
    }
    // Clamped to the frame: rows -3 to 500 of a picture 480 high become 0 to 479. When nothing
    // changed, first stays above last and no row is copied.
    changedFirst_ = std::max(engine_->ChangedFirstRow(), 0);
    changedLast_ = std::min(engine_->ChangedLastRow(), output.Height() - 1);
    FrameToRgba(output, frame_, changedFirst_, changedLast_);
}

void FrameToRgba(const Bitmap32& frame, std::vector<uint8_t>& rgba) {
    rgba.resize(frame.PixelCount() * 4);
    FrameToRgba(frame, rgba, 0, frame.Height() - 1);
}

// Does not resize: rgba must already hold the whole frame, since rows are written at their
// full-frame offsets.
void FrameToRgba(const Bitmap32& frame, std::vector<uint8_t>& rgba, int firstRow, int lastRow) {
    for (int y = std::max(firstRow, 0); y <= lastRow && y < frame.Height(); ++y) {
        uint8_t* out = rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(frame.Width()) * 4;
        const uint32_t* row = frame.Row(y);
        for (int x = 0; x < frame.Width(); ++x) {
            // Blue and red trade places; in memory (little-endian) the word reads R, G, B, 255.
            const uint32_t p = row[x];
            // For example, 0x00112233 becomes 0xFF332211, stored as the bytes 11 22 33 FF.
            const uint32_t word = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
            std::memcpy(out, &word, 4);
            out += 4;
        }
    }
}

}  // namespace calmora
