#include "backends/web/StudioSession.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>

#include "authoring/ClipConversion.h"
#include "authoring/MaskColours.h"
#include "authoring/MaskEncoder.h"
#include "authoring/MaskPng.h"
#include "authoring/SceneDebian.h"
#include "authoring/Png.h"
#include "authoring/SceneFolder.h"
#include "authoring/SceneZip.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Jpeg.h"
#include "platform/Orientation.h"
#include "platform/Random.h"
#include "platform/Resize.h"
#include "platform/Wav.h"
#include "scene/MemoryScene.h"
#include "scene/uFileIO.h"

namespace calmora {

StudioSession::StudioSession()
    : project_(std::make_unique<TProject>()),
      clock_(std::make_unique<FakeTickSource>(0)),
      audio_(std::make_unique<WebAudioDevice>()),
      fallback_(std::make_unique<NoFallbackSound>()) {}

StudioSession::~StudioSession() {
    StopSounds();
    engine_.reset();
}

bool StudioSession::OpenScene(std::vector<uint8_t> bytes, const std::string& name) {
    try {
        const MemoryScene scene(std::move(bytes), name);
        const std::span<const uint8_t> entry = scene.Project();
        if (Adopt(std::vector<uint8_t>(entry.begin(), entry.end()), name)) {
            for (int32_t i = 2; i < scene.EntryCount(); ++i) {
                const std::span<const uint8_t> clip = scene.Entry(i);
                clips_.emplace_back(clip.begin(), clip.end());
            }
            if (soundOn_) StartSounds();
            return true;
        }
        if (scene.Status() != ExtractStatus::Complete) error_ += " (" + scene.Message() + ")";
    } catch (const std::exception& e) {
        error_ = e.what();
    }
    return false;
}


bool StudioSession::OpenPhoto(std::vector<uint8_t> photo, const std::string& name) {
    const bool png = IsPng(photo);
    const int orientation = png ? 1 : ExifOrientation(photo.data(), photo.size());
    ProjectFileData data;
    try {
        Bitmap32 picture;
        if (png) {
            picture = DecodePng(photo, name);
            photo = EncodeJpeg(picture, 95, false);
        } else {
            DecodeJpeg(photo.data(), photo.size(), picture);
        }
        data.MaskRuns = EncodeMask(Bitmap32(picture.Width(), picture.Height(), kBlack));
        Bitmap32 thumb(80, 60, kWhite);
        ResizeBilinear(picture, thumb);
        data.ThumbnailJpeg = EncodeJpeg(thumb, 90, true);
    } catch (const PngError& e) {
        error_ = e.what();
        return false;
    } catch (const std::exception& e) {
        error_ = name + " is not a usable JPEG (" + e.what() + ")";
        return false;
    }
    data.PictureJpeg = std::move(photo);
    if (!Adopt(WriteProjectFile(data), name)) return false;
    orientation_ = orientation;
    if (orientation != 1) warning_ = name + ": " + DescribeOrientation(orientation);
    return true;
}

bool StudioSession::OpenSceneFolder(std::span<const uint8_t> zip, const std::string& name) {
    AuthoredScene scene;
    std::vector<uint8_t> projectFile;
    try {
        scene = ReadZippedScene(zip, name);
        projectFile = WriteProjectFile(scene.Project);
    } catch (const std::exception& e) {
        error_ = e.what();
        return false;
    }
    if (!Adopt(std::move(projectFile), name)) return false;
    clips_ = std::move(scene.Clips);
    orientation_ = ExifOrientation(data_.PictureJpeg.data(), data_.PictureJpeg.size());
    for (const std::vector<std::string>* list : {&scene.Warnings, &scene.Notes}) {
        for (const std::string& line : *list) warning_ += (warning_.empty() ? "" : "\n") + line;
    }
    if (soundOn_) StartSounds();
    return true;
}

bool StudioSession::RotateUpright() {
    if (!HasScene() || orientation_ == 1) return false;
    const Bitmap32 upright = Oriented(*project_->Picture, orientation_);
    ProjectFileData data = data_;
    const bool swaps = upright.Width() != project_->Picture->Width();
    MaskEditor mask(upright.Width(), upright.Height());
    if (!swaps) {
        Bitmap32 painted;
        editor_.ToBitmap(painted);
        mask = MaskEditor(Oriented(painted, orientation_));
    }
    data.MaskRuns = mask.Runs();
    data.PictureJpeg = EncodeJpeg(upright, 95, false);
    Bitmap32 thumb(80, 60, kWhite);
    ResizeBilinear(upright, thumb);
    data.ThumbnailJpeg = EncodeJpeg(thumb, 90, true);
    const bool running = engine_ != nullptr;
    if (!Adopt(WriteProjectFile(data), "the turned photo")) return false;
    if (running) StartEngine();
    return true;
}

// The scene is read into a new project, so a file that fails leaves the open one untouched.
bool StudioSession::Adopt(std::vector<uint8_t> projectFile, const std::string& name) {
    auto project = std::make_unique<TProject>();
    if (!project->LoadFromMemory(projectFile)) {
        error_ = name + ": " + project->LastError();
        return false;
    }
    ProjectFileData data;
    try {
        data = ReadProjectFileData(projectFile);
    } catch (const std::exception& e) {
        error_ = name + ": " + e.what();
        return false;
    }
    StopSounds();
    engine_.reset();
    frame_.clear();
    project_ = std::move(project);
    projectFile_ = std::move(projectFile);
    clips_.clear();
    data_ = std::move(data);
    editor_ = MaskEditor(*project_->Mask);
    error_.clear();
    warning_.clear();
    orientation_ = 1;
    return true;
}

std::vector<uint8_t> StudioSession::ProjectFile() const {
    if (!HasScene()) return {};
    ProjectFileData data = data_;
    data.MaskRuns = editor_.Runs();
    return WriteProjectFile(data);
}

std::vector<uint8_t> StudioSession::SceneFolderZip() const {
    if (!HasScene()) return {};
    ProjectFileData data = data_;
    data.MaskRuns = editor_.Runs();
    return WriteZip(SceneFolderFiles(data, clips_, MaskPng(editor_.Regions(), editor_.Width(), editor_.Height())));
}

std::vector<uint8_t> StudioSession::PackedOnto(std::span<const uint8_t> player) {
    if (!HasScene()) return {};
    if (ReadPackage(player, 1).Found) {
        error_ = "the player already carries a scene; a bare player is needed";
        return {};
    }
    std::vector<std::vector<uint8_t>> entries{ProjectFile(), {}};
    entries.insert(entries.end(), clips_.begin(), clips_.end());
    const std::vector<uint8_t> package = BuildPackage(entries);
    std::vector<uint8_t> out(player.begin(), player.end());
    out.insert(out.end(), package.begin(), package.end());
    return out;
}

bool StudioSession::DebianTars(std::span<const uint8_t> player, const std::string& depends, const std::string& name,
                               uint64_t mtime, std::vector<uint8_t>& controlTar, std::vector<uint8_t>& dataTar) {
    SceneDeb deb;
    deb.Name = DebName(name);
    if (deb.Name.empty()) {
        error_ = "the name '" + name + "' leaves no letter for a package name";
        return false;
    }
    deb.Program = PackedOnto(player);
    if (deb.Program.empty()) return false;
    const std::string architecture = DebArchitecture(deb.Program);
    if (architecture.empty()) {
        error_ = "the Linux package needs the Linux player (an ELF program)";
        return false;
    }
    deb.Version = "1.0";
    deb.Title = TitleUtf8();
    deb.Description = Cp1252ToUtf8(data_.Description);
    deb.Depends = TrimmedDepends(depends);
    const std::string control = DebControl(deb, architecture);
    controlTar = WriteTar({{"./", 0755, {}}, {"./control", 0644, std::vector<uint8_t>(control.begin(), control.end())}}, mtime);
    dataTar = WriteTar(DebDataEntries(deb), mtime);
    return true;
}

std::vector<uint8_t> StudioSession::DebianPackage(std::vector<uint8_t> controlGz, std::vector<uint8_t> dataGz, uint64_t mtime) {
    const std::string version = "2.0\n";
    return WriteAr({{"debian-binary", std::vector<uint8_t>(version.begin(), version.end())},
                    {"control.tar.gz", std::move(controlGz)},
                    {"data.tar.gz", std::move(dataGz)}},
                   mtime);
}

void StudioSession::CommitMask() {
    if (!HasScene()) return;
    const unsigned used = editor_.UsedRegions();
    for (int r = 0; r < 4; ++r) {
        TWaveParam& wave = *project_->WaveParams[static_cast<size_t>(r)];
        if ((used & (1u << r)) == 0 || wave.Period > 0) continue;
        wave = kDefaultWave;
        data_.Waves[static_cast<size_t>(r)] = kDefaultWave;
        data_.WaveRecordCount = std::max(data_.WaveRecordCount, r + 1);
    }
    engine_.reset();
    editor_.ToBitmap(*project_->Mask);
    StartEngine();
}

void StudioSession::MaskOverlay(uint8_t alpha, std::vector<uint8_t>& rgba) const {
    const std::span<const uint8_t> regions = editor_.Regions();
    rgba.assign(regions.size() * 4, 0);
    for (size_t i = 0; i < regions.size(); ++i) {
        if (regions[i] == 0) continue;
        const uint32_t colour = RegionToColor(regions[i]);
        rgba[i * 4] = static_cast<uint8_t>(colour >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(colour >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(colour);
        rgba[i * 4 + 3] = alpha;
    }
}

void StudioSession::MaskPicture(std::vector<uint8_t>& rgba) const {
    MaskOverlay(255, rgba);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

bool StudioSession::ImportMask(std::span<const uint8_t> png, const std::string& name) {
    if (!HasScene()) return false;
    Bitmap32 mask;
    try {
        mask = DecodePng(png, name);
    } catch (const std::exception& e) {
        error_ = std::string(e.what()) + ": export the mask as PNG and import it again";
        return false;
    }
    const int width = mask.Width();
    const int height = mask.Height();
    if (width != editor_.Width() || height != editor_.Height()) {
        error_ = name + ": the mask is " + std::to_string(width) + " x " + std::to_string(height) + " but the picture is " +
                 std::to_string(editor_.Width()) + " x " + std::to_string(editor_.Height());
        return false;
    }
    const OffColours off = FindOffColours(mask);
    if (off.Count > 0) {
        error_ = name + ": " + DescribeOffColours(off);
        return false;
    }
    std::vector<uint8_t> regions(mask.PixelCount());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            regions[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(ColorToRegion(mask.Pixel(x, y)));
        }
    }
    editor_.Begin();
    editor_.Assign(regions);
    CommitMask();
    error_.clear();
    return true;
}

namespace {

int32_t* WaveSlot(TWaveParam& w, int field, uint8_t*& flag) {
    flag = nullptr;
    switch (field) {
        case kAmplitude: return &w.Amplitude;
        case kWaveCount: return &w.WaveCount;
        case kSpeed: return &w.Speed;
        case kDirection: return &w.Direction;
        case kPeriod: return &w.Period;
        case kJitter: return &w.Jitter;
        case kHorzRipple: flag = &w.HorzRipple; return nullptr;
        case kVertRipple: flag = &w.VertRipple; return nullptr;
        case kPerspective: flag = &w.Perspective; return nullptr;
        case kReflection: flag = &w.Reflection; return nullptr;
        default: return nullptr;
    }
}

int32_t* WeatherSlot(TWeatherParam& w, int field) {
    switch (field) {
        case kKind: return &w.Kind;
        case kCount: return &w.Count;
        case kSpeedIndex: return &w.SpeedIndex;
        case kAngle: return &w.Angle;
        case kDropLength: return &w.DropLength;
        case kOpacity: return &w.Opacity;
        default: return nullptr;
    }
}

// A stored opacity of 0 means the kind's default, as the project reader applies it.
TWeatherParam AsLoaded(TWeatherParam w) {
    if (w.Opacity == 0 && w.Kind == 1) w.Opacity = 9;
    if (w.Opacity == 0 && w.Kind == 2) w.Opacity = 6;
    return w;
}

}  // namespace

int32_t StudioSession::WaveField(int region, int field) const {
    if (region < 0 || region > 3) return 0;
    TWaveParam w = data_.Waves[static_cast<size_t>(region)];
    uint8_t* flag = nullptr;
    const int32_t* slot = WaveSlot(w, field, flag);
    return slot != nullptr ? *slot : flag != nullptr ? *flag : 0;
}

bool StudioSession::SetWaveField(int region, int field, int32_t value) {
    if (!HasScene() || region < 0 || region > 3) return false;
    TWaveParam w = data_.Waves[static_cast<size_t>(region)];
    uint8_t* flag = nullptr;
    int32_t* slot = WaveSlot(w, field, flag);
    if (flag != nullptr) {
        if (value < 0 || value > 255) return false;
        *flag = static_cast<uint8_t>(value);
    } else if (slot != nullptr) {
        if (field == kPeriod && value <= 0) return false;
        *slot = value;
    } else {
        return false;
    }
    data_.Waves[static_cast<size_t>(region)] = w;
    data_.WaveRecordCount = std::max(data_.WaveRecordCount, region + 1);
    *project_->WaveParams[static_cast<size_t>(region)] = w;
    // The engine reads the record at every frame, except the column offsets of the jitter and
    // the mirrored picture, which it makes when it starts.
    if (engine_ && (field == kJitter || field == kReflection)) StartEngine();
    return true;
}

int32_t StudioSession::WeatherField(int field) const {
    TWeatherParam w = data_.Weather;
    const int32_t* slot = WeatherSlot(w, field);
    return slot != nullptr ? *slot : 0;
}

bool StudioSession::SetWeatherField(int field, int32_t value) {
    if (!HasScene()) return false;
    TWeatherParam w = data_.Weather;
    int32_t* slot = WeatherSlot(w, field);
    if (slot == nullptr || (field == kSpeedIndex && (value < 0 || value > 20)) || (field == kOpacity && (value < 0 || value > 10))) {
        return false;
    }
    *slot = value;
    data_.Weather = w;
    // The overlays must not see their record change while they run: the show starts again.
    engine_.reset();
    *project_->Weather = AsLoaded(w);
    StartEngine();
    return true;
}

bool StudioSession::SetTexts(const std::string& title, const std::string& description) {
    std::string crlf;
    for (const char c : description) {
        if (c == '\r') continue;
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    size_t bad = 0;
    const auto storedTitle = Utf8ToCp1252(title, &bad);
    if (!storedTitle) {
        error_ = "the title's character at byte " + std::to_string(bad + 1) + " cannot be stored (Windows-1252)";
        return false;
    }
    const auto storedDescription = Utf8ToCp1252(crlf, &bad);
    if (!storedDescription) {
        error_ = "the description's character at byte " + std::to_string(bad + 1) + " cannot be stored (Windows-1252)";
        return false;
    }
    data_.Title = *storedTitle;
    data_.Description = *storedDescription;
    project_->Title = *storedTitle;
    project_->Description = *storedDescription;
    error_.clear();
    return true;
}

std::string StudioSession::TitleUtf8() const { return Cp1252ToUtf8(data_.Title); }

std::string StudioSession::DescriptionUtf8() const {
    std::string text;
    for (const char c : Cp1252ToUtf8(data_.Description)) {
        if (c != '\r') text += c;
    }
    return text;
}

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
    SetFixedSeed(seed_);
    Randomize();
    engine_ = std::make_unique<TAnimEngine>(*clock_);
    engine_->SetProject(project_.get());
    engine_->Prepare();
    engine_->EnableWeather(project_->Weather->Kind > 0);
    ConvertFrame();
}

void StudioSession::StepTo(uint32_t now) {
    if (!engine_) return;
    clock_->Set(now);
    engine_->Step();
    // After the engine's Step, as the show does it.
    if (schedule_) {
        const std::span<const TSoundEntry> entries(data_.Sounds.data(), static_cast<size_t>(SoundCount()));
        schedule_->Update(entries, *clock_, [this](int clip, bool loop) {
            player_->Play(clip, loop);
            return true;
        });
    }
    ConvertFrame();
}

namespace {

std::string Trimmed(std::string reason) {
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
    return reason;
}

}  // namespace

bool StudioSession::AddSound(std::vector<uint8_t> wav, const std::string& fileName) {
    if (!HasScene()) return false;
    const int count = SoundCount();
    if (count >= kSoundSlots) {
        error_ = fileName + ": a scene plays at most " + std::to_string(kSoundSlots) + " sounds; remove one first";
        return false;
    }
    if (!data_.HasSoundEntries) {
        error_ = fileName + ": this scene was stored without sound entries and cannot take sounds";
        return false;
    }
    std::string was;
    if (auto converted = ConvertClipTo16Bit(wav, was)) wav = std::move(*converted);
    try {
        ParseWav(wav.data(), wav.size());
    } catch (const std::exception& e) {
        error_ = fileName + ": " + Trimmed(e.what()) + "; save it as a PCM WAV (16-bit) in a sound editor and add it again";
        return false;
    }
    std::optional<std::string> name = Utf8ToCp1252(NameOf(fileName));
    if (!name || name->empty()) {
        error_ = fileName + ": the file name cannot be stored (Windows-1252); rename the file and add it again";
        return false;
    }
    if (name->size() > 255) name->resize(255);
    TSoundEntry entry;
    entry.SetName(*name);
    data_.Sounds[static_cast<size_t>(count)] = entry;
    project_->Sounds[static_cast<size_t>(count)] = entry;
    clips_.resize(static_cast<size_t>(count));
    clips_.push_back(std::move(wav));
    error_.clear();
    if (soundOn_) StartSounds();
    return true;
}

bool StudioSession::RemoveSound(int index) {
    const int count = SoundCount();
    if (index < 0 || index >= count) return false;
    for (int i = index; i < kSoundSlots - 1; ++i) {
        data_.Sounds[static_cast<size_t>(i)] = data_.Sounds[static_cast<size_t>(i) + 1];
    }
    data_.Sounds[kSoundSlots - 1] = TSoundEntry{};
    project_->Sounds = data_.Sounds;
    if (static_cast<size_t>(index) < clips_.size()) clips_.erase(clips_.begin() + index);
    if (soundOn_) StartSounds();
    return true;
}

int StudioSession::SoundCount() const {
    for (int i = 0; i < kSoundSlots; ++i) {
        if (data_.Sounds[static_cast<size_t>(i)].IsEmpty()) return i;
    }
    return kSoundSlots;
}

std::string StudioSession::SoundNameUtf8(int index) const {
    if (index < 0 || index >= SoundCount()) return {};
    return Cp1252ToUtf8(data_.Sounds[static_cast<size_t>(index)].Name());
}

int32_t StudioSession::SoundField(int index, int field) const {
    if (index < 0 || index >= SoundCount()) return 0;
    const TSoundEntry& e = data_.Sounds[static_cast<size_t>(index)];
    switch (field) {
        case kPlayMode: return e.PlayMode;
        case kMinInterval: return e.MinInterval;
        case kMaxInterval: return e.MaxInterval;
        default: return 0;
    }
}

bool StudioSession::SetSoundField(int index, int field, int32_t value) {
    if (index < 0 || index >= SoundCount() || value < 0) return false;
    TSoundEntry& e = data_.Sounds[static_cast<size_t>(index)];
    switch (field) {
        case kPlayMode:
            if (value > 2) return false;
            e.PlayMode = value;
            break;
        case kMinInterval: e.MinInterval = value; break;
        case kMaxInterval: e.MaxInterval = value; break;
        default: return false;
    }
    project_->Sounds[static_cast<size_t>(index)] = e;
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
    const std::span<const TSoundEntry> entries(data_.Sounds.data(), static_cast<size_t>(SoundCount()));
    schedule_->Begin(entries, *clock_, [this, &entries](int i) {
        const size_t entry = static_cast<size_t>(i);
        if (entry >= clips_.size() || clips_[entry].empty()) return -1;
        const int index = player_->Count();
        player_->AddSoundBytes(entries[entry].Name(), clips_[entry]);
        return index;
    });
}

void StudioSession::StopSounds() {
    schedule_.reset();
    player_.reset();  // stops every channel
}

void StudioSession::StepEngineTo(uint32_t now) {
    if (!engine_) return;
    clock_->Set(now);
    engine_->Step();
}

void StudioSession::ConvertFrame() { FrameToRgba(engine_->GetOutput(), frame_); }

void FrameToRgba(const Bitmap32& frame, std::vector<uint8_t>& rgba) {
    rgba.resize(frame.PixelCount() * 4);
    uint8_t* out = rgba.data();
    for (int y = 0; y < frame.Height(); ++y) {
        const uint32_t* row = frame.Row(y);
        for (int x = 0; x < frame.Width(); ++x) {
            // Blue and red trade places; in memory (little-endian) the word reads R, G, B, 255.
            const uint32_t p = row[x];
            const uint32_t word = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
            std::memcpy(out, &word, 4);
            out += 4;
        }
    }
}

}  // namespace calmora
