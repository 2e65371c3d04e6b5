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
    document_.OnReplacing([this] {
        StopSounds();
        engine_.reset();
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

void StudioSession::Start(uint32_t seed, uint32_t now) {
    engine_.reset();
    if (!HasScene()) return;
    seed_ = seed;
    clock_->Set(now);
    StartEngine();
}

// Prepares the engine at the clock's reading, as `calmora render` does after loading.
void StudioSession::StartEngine() {
    SetFixedSeed(seed_);
    Randomize();
    engine_.reset();
    PictureInCanvasOrder(*document_.Project().Picture, canvasPicture_);
    engine_ = StartShow(document_.Project(), *clock_, true, &canvasPicture_);
    FrameDrawn(true);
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
    FrameDrawn(false);
}

void StudioSession::StepEngineTo(uint32_t now) {
    if (!engine_) return;
    clock_->Set(now);
    engine_->Step();
}

void StudioSession::CommitMask() {
    if (!HasScene()) return;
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
    if (soundOn_) StartSounds();
    return true;
}

bool StudioSession::SetSoundField(int index, int field, int32_t value) {
    if (!document_.SetSoundField(index, field, value)) return false;
    if (soundOn_) StartSounds();
    return true;
}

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
    StopSounds();
    if (!HasScene()) return;
    player_ = std::make_unique<TSoundEffect>(*audio_, *fallback_);
    schedule_ = std::make_unique<SoundSchedule>();
    const std::vector<std::vector<uint8_t>>& clips = document_.Clips();
    const std::span<const TSoundEntry> entries(document_.Data().Sounds.data(), static_cast<size_t>(document_.SoundCount()));
    schedule_->Begin(entries, *clock_, [this, &entries, &clips](int i) {
        const size_t entry = static_cast<size_t>(i);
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

std::span<const uint8_t> StudioSession::FrameRgba() const {
    if (!engine_) return {};
    if (engine_->WeatherOn) return weatherFrame_;
    const Bitmap32& output = engine_->GetOutput();
    return {reinterpret_cast<const uint8_t*>(output.Bits()), output.PixelCount() * 4};
}

// The rows changed: every row when the engine starts. The weather bitmap is black and transparent
// until the engine's first step lays the frame under the particles, so with weather the frame is
// copied with full alpha.
void StudioSession::FrameDrawn(bool whole) {
    const Bitmap32& output = engine_->GetOutput();
    changedFirst_ = whole ? 0 : std::max(engine_->ChangedFirstRow(), 0);
    changedLast_ = whole ? output.Height() - 1 : std::min(engine_->ChangedLastRow(), output.Height() - 1);
    if (!engine_->WeatherOn) return;
    weatherFrame_.resize(output.PixelCount() * 4);
    const size_t width = static_cast<size_t>(output.Width());
    for (int y = changedFirst_; y <= changedLast_; ++y) {
        uint8_t* out = weatherFrame_.data() + static_cast<size_t>(y) * width * 4;
        const uint32_t* row = output.Row(y);
        for (size_t x = 0; x < width; ++x) {
            const uint32_t word = row[x] | 0xFF000000u;
            std::memcpy(out + x * 4, &word, 4);
        }
    }
}

namespace {

// Blue and red trade places; in memory (little-endian) the word reads R, G, B, 255.
uint32_t CanvasPixel(uint32_t p) { return 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu); }

}  // namespace

void FrameToRgba(const Bitmap32& frame, std::vector<uint8_t>& rgba) {
    rgba.resize(frame.PixelCount() * 4);
    const uint32_t* pixels = frame.Bits();
    for (size_t i = 0; i < frame.PixelCount(); ++i) {
        const uint32_t word = CanvasPixel(pixels[i]);
        std::memcpy(rgba.data() + i * 4, &word, 4);
    }
}

void PictureInCanvasOrder(const Bitmap32& picture, Bitmap32& out) {
    out.SetSizeForOverwrite(picture.Width(), picture.Height());
    const uint32_t* from = picture.Bits();
    uint32_t* to = out.Bits();
    for (size_t i = 0; i < picture.PixelCount(); ++i) to[i] = CanvasPixel(from[i]);
}

}  // namespace calmora
