/*
 * Holds the scene being edited, the engine that animates it and the sounds that go with it, and
 * rebuilds the last two from the document when an edit calls for it. Engine and sound schedule
 * read the same clock, which moves only when Start, StepTo or StepEngineTo sets it. A restart
 * after an edit reuses the stored seed and the clock's present reading, so the preview carries on
 * from the same moment. soundOn_ remembers the user's choice while the player and schedule come
 * and go with the scene.
 */
#include "backends/web/StudioSession.h"

#include "authoring/writer/RecordFields.h"
#include "platform/Random.h"

namespace calmora {

StudioSession::StudioSession()
    : clock_(std::make_unique<FakeTickSource>(0)),
      audio_(std::make_unique<WebAudioDevice>()),
      fallback_(std::make_unique<NoFallbackSound>()) {
    // The engine reads the document's project and the schedule is fed from its sound records, so
    // both stop when the document is replaced. Capturing this is sound because a session can't be
    // copied.
    document_.OnReplacing([this] {
        StopSounds();
        canvas_.Stop();
    });
}

StudioSession::~StudioSession() {
    // Members are destroyed only after this body, so the document, clock and audio device are
    // still there while their users stop.
    StopSounds();
    canvas_.Stop();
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
    // Read before the call: if the document is replaced, the constructor's callback stops the
    // canvas and Running() would then answer false.
    const bool running = canvas_.Running();
    if (!document_.RotateUpright()) return false;
    if (running) StartEngine();
    return true;
}

bool StudioSession::ScaleDown(int64_t maxPixels) {
    const bool running = canvas_.Running();
    if (!document_.ScaleDown(maxPixels)) return false;
    if (running) StartEngine();
    return true;
}

void StudioSession::Start(uint32_t seed, uint32_t now) {
    // Stops before the scene check, so a call without a scene leaves the preview stopped and the
    // old seed and clock reading in place.
    canvas_.Stop();
    if (!HasScene()) return;
    seed_ = seed;
    clock_->Set(now);
    StartEngine();
}

// Prepares the engine at the clock's reading, as `calmora render` does after loading.
void StudioSession::StartEngine() {
    SetFixedSeed(seed_);
    Randomize();
    canvas_.Start(document_.Project(), *clock_);
}

void StudioSession::StepTo(uint32_t now) {
    // A stopped preview leaves the clock alone too, so a later restart begins at the last reading
    // that was set.
    if (!canvas_.Running()) return;
    clock_->Set(now);
    canvas_.Step();
    // After the engine's Step, as the show does it.
    if (schedule_) {
        const std::span<const TSoundEntry> entries(document_.Data().Sounds.data(), static_cast<size_t>(document_.SoundCount()));
        schedule_->Update(entries, *clock_, [this](int clip, bool loop) {
            // player_ needs no check: StartSounds makes it together with schedule_, and StopSounds
            // drops both.
            player_->Play(clip, loop);
            return true;
        });
    }
}

void StudioSession::StepEngineTo(uint32_t now) {
    if (!canvas_.Running()) return;
    clock_->Set(now);
    canvas_.StepEngine();
}

void StudioSession::CommitMask() {
    if (!HasScene()) return;
    // The engine stops before the mask changes under it, and starts afterwards even if the preview
    // was not running.
    canvas_.Stop();
    document_.CommitMask();
    StartEngine();
}

bool StudioSession::ImportMask(std::span<const uint8_t> png, const std::string& name) {
    // Imports first, so a refused file leaves a running preview undisturbed.
    if (!document_.ImportMask(png, name)) return false;
    canvas_.Stop();
    StartEngine();
    return true;
}

// Any of these may change the mask, the weather or what the engine makes when it starts.
bool StudioSession::Undo() { return Restarted(document_.Undo()); }

bool StudioSession::Redo() { return Restarted(document_.Redo()); }

bool StudioSession::ApplyWavePreset(int region, int preset) { return Restarted(document_.ApplyWavePreset(region, preset)); }

bool StudioSession::Restarted(bool changed) {
    // The document has already changed by now, as the callers' arguments are evaluated first. A
    // stopped preview stays stopped, unlike after CommitMask.
    if (changed && canvas_.Running()) {
        canvas_.Stop();
        StartEngine();
    }
    return changed;
}

bool StudioSession::SetWaveField(int region, int field, int32_t value) {
    if (!document_.SetWaveField(region, field, value)) return false;
    const std::span<const RecordField<TWaveParam>> fields = WaveFields();
    if (canvas_.Running() && (field == FieldNumber(fields, "Jitter") || field == FieldNumber(fields, "Reflection"))) StartEngine();
    return true;
}

bool StudioSession::SetWeatherField(int field, int32_t value) {
    if (!document_.SetWeatherField(field, value)) return false;
    canvas_.Stop();
    StartEngine();
    return true;
}

bool StudioSession::AddSound(std::vector<uint8_t> wav, const std::string& fileName) {
    if (!document_.AddSound(std::move(wav), fileName)) return false;
    if (soundOn_) StartSounds();
    return true;
}

bool StudioSession::RemoveSound(int index) {
    // Removing a sound can shift the ones after it, so the player and schedule are built anew
    // rather than adjusted.
    if (!document_.RemoveSound(index)) return false;
    if (soundOn_) StartSounds();
    return true;
}

bool StudioSession::SetSoundField(int index, int field, int32_t value) {
    if (!document_.SetSoundField(index, field, value)) return false;
    if (soundOn_) StartSounds();
    return true;
}

void StudioSession::SetSoundOn(bool on) {
    // Kept even when there is no scene to play, so that a scene opened later starts its sounds.
    soundOn_ = on;
    if (on) {
        StartSounds();
    } else {
        StopSounds();
    }
}

// The clips go to the channels in sound order, as the show loads them from the package.
void StudioSession::StartSounds() {
    StopSounds();
    if (!HasScene()) return;
    player_ = std::make_unique<TSoundEffect>(*audio_, *fallback_);
    schedule_ = std::make_unique<SoundSchedule>();
    const std::vector<std::vector<uint8_t>>& clips = document_.Clips();
    const std::span<const TSoundEntry> entries(document_.Data().Sounds.data(), static_cast<size_t>(document_.SoundCount()));
    schedule_->Begin(entries, *clock_, [this, &entries, &clips](int i) {
        const size_t entry = static_cast<size_t>(i);
        // Gives each sound its clip's place in the player, or -1 when it has no bytes. With three
        // sounds and the second one empty, the results are 0, -1 and 1, so clip numbers can differ
        // from sound numbers.
        if (entry >= clips.size() || clips[entry].empty()) return -1;
        const int index = player_->Count();
        player_->AddSoundBytes(entries[entry].Name(), clips[entry]);
        return index;
    });
}

void StudioSession::StopSounds() {
    schedule_.reset();
    player_.reset();  // stops every channel
}

}  // namespace calmora
