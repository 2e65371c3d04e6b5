/*
 * Keeps one scene open for editing: the stored records in data_, the painted mask in editor_, the
 * sound clips in clips_, and project_, the loaded form that follows them. A packed scene, a photo
 * or a zipped folder is first turned into project file bytes, which Adopt loads and swaps in as a
 * whole. Edits to the mask, waves and weather push an undo state first, then change data_ or
 * editor_, then bring project_ up to date through DeriveRecords or CommitMask. Saving goes the
 * other way, from data_ with the mask runs taken fresh from editor_.
 */
#include "authoring/reader/SceneDocument.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "authoring/writer/ClipConversion.h"
#include "authoring/writer/MaskColours.h"
#include "authoring/writer/MaskEncoder.h"
#include "authoring/writer/PhotoTitle.h"
#include "authoring/reader/Png.h"
#include "authoring/writer/RecordFields.h"
#include "authoring/writer/SceneDebian.h"
#include "authoring/writer/SceneFolder.h"
#include "authoring/writer/WavePresets.h"
#include "authoring/reader/SceneZip.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Jpeg.h"
#include "platform/Orientation.h"
#include "platform/Resize.h"
#include "platform/Wav.h"
#include "scene/MemoryScene.h"
#include "scene/uFileIO.h"

namespace calmora {
namespace {

// The thumbnail `pack` makes when scene.ini names none.
std::vector<uint8_t> ThumbnailOf(const Bitmap32& picture) {
    // The size is fixed at 80 x 60, whatever the proportions of the picture.
    Bitmap32 thumb(80, 60, kWhite);
    ResizeBilinear(picture, thumb);
    return EncodeJpeg(thumb, 90, true);
}

// Lets AddSound continue the sentence after a reason: "bad header. " becomes "bad header", ready
// for a semicolon.
std::string Trimmed(std::string reason) {
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
    return reason;
}

// The field numbered `field` of a table, or nothing.
template <class Record>
const RecordField<Record>* FieldAt(std::span<const RecordField<Record>> fields, int field) {
    if (field < 0 || static_cast<size_t>(field) >= fields.size()) return nullptr;
    return &fields[static_cast<size_t>(field)];
}

// The field when it exists and its edit range holds `value`.
template <class Record>
const RecordField<Record>* Settable(std::span<const RecordField<Record>> fields, int field, int32_t value) {
    // Checking apart from writing lets SetWaveField and SetWeatherField refuse a value before an
    // undo step is pushed.
    const RecordField<Record>* f = FieldAt(fields, field);
    return f != nullptr && f->Info.Edit.Holds(value) ? f : nullptr;
}

// Sets a field after checking the value against its edit range; false when either is wrong.
template <class Record>
bool SetChecked(std::span<const RecordField<Record>> fields, int field, int32_t value, Record& record) {
    const RecordField<Record>* f = Settable(fields, field, value);
    if (f == nullptr) return false;
    f->Set(record, value);
    return true;
}

template <class Record>
int32_t GetField(std::span<const RecordField<Record>> fields, int field, const Record& record) {
    // An unknown field reads as 0, which a caller cannot tell from a stored 0.
    const RecordField<Record>* f = FieldAt(fields, field);
    return f != nullptr ? f->Get(record) : 0;
}

}  // namespace

// An empty project from the start means project_ can be dereferenced even before a scene is
// opened.
SceneDocument::SceneDocument() : project_(std::make_unique<TProject>()) {}

SceneDocument::~SceneDocument() = default;

bool SceneDocument::OpenScene(std::vector<uint8_t> bytes, const std::string& name) {
    try {
        const MemoryScene scene(std::move(bytes), name);
        const std::span<const uint8_t> entry = scene.Project();
        // Adopt clears clips_, so the clips are added only after it has succeeded.
        if (Adopt(std::vector<uint8_t>(entry.begin(), entry.end()), name)) {
            for (int32_t i = kFirstClipEntry; i < scene.EntryCount(); ++i) {
                const std::span<const uint8_t> clip = scene.Entry(i);
                clips_.emplace_back(clip.begin(), clip.end());
            }
            return true;
        }
        // When the scene was not extracted completely, that message is added to the one Adopt
        // left, as the likely cause of the failure.
        if (scene.Status() != ExtractStatus::Complete) error_ += " (" + scene.Message() + ")";
    } catch (const std::exception& e) {
        error_ = e.what();
    }
    return false;
}

bool SceneDocument::OpenPhoto(std::vector<uint8_t> photo, const std::string& name) {
    const bool png = IsPng(photo);
    // Only a JPEG is searched for an Exif orientation; a PNG counts as upright.
    const int orientation = png ? 1 : ExifOrientation(photo.data(), photo.size());
    ProjectFileData data;
    try {
        Bitmap32 picture;
        if (png) {
            picture = DecodePng(photo, name);
            // A PNG is stored as a new JPEG, while a JPEG keeps its own bytes and is decoded only
            // to check it and to get its size and thumbnail.
            photo = EncodeJpeg(picture, 95, false);
        } else {
            DecodeJpeg(photo.data(), photo.size(), picture);
        }
        // The mask starts all black, which is land, at the size of the picture.
        data.MaskRuns = EncodeMask(Bitmap32(picture.Width(), picture.Height(), kBlack));
        data.ThumbnailJpeg = ThumbnailOf(picture);
    } catch (const PngError& e) {
        error_ = e.what();
        return false;
    } catch (const std::exception& e) {
        error_ = name + " is not a usable JPEG (" + e.what() + ")";
        return false;
    }
    data.PictureJpeg = std::move(photo);
    data.Title = TitleFromFileName(name).substr(0, 255);
    if (!Adopt(WriteProjectFile(data), name)) return false;
    // Set after Adopt, which resets the orientation to 1 and clears the warning.
    orientation_ = orientation;
    if (orientation != 1) warning_ = name + ": " + DescribeOrientation(orientation);
    return true;
}

bool SceneDocument::OpenSceneFolder(std::span<const uint8_t> zip, const std::string& name) {
    AuthoredScene scene;
    std::vector<uint8_t> projectFile;
    try {
        scene = ReadZippedScene(zip, name);
        // Reading and writing both happen before Adopt, so a zip that fails here leaves the open
        // scene as it was.
        projectFile = WriteProjectFile(scene.Project);
    } catch (const std::exception& e) {
        error_ = e.what();
        return false;
    }
    if (!Adopt(std::move(projectFile), name)) return false;
    clips_ = std::move(scene.Clips);
    // Adopt has filled data_ by now, so this examines the very JPEG that the document holds.
    orientation_ = ExifOrientation(data_.PictureJpeg.data(), data_.PictureJpeg.size());
    for (const std::vector<std::string>* list : {&scene.Warnings, &scene.Notes}) {
        // Adopt emptied warning_, so the first line gets no line break before it. Warnings come
        // before notes.
        for (const std::string& line : *list) warning_ += (warning_.empty() ? "" : "\n") + line;
    }
    return true;
}

bool SceneDocument::RotateUpright() {
    if (!HasScene() || orientation_ == 1) return false;
    const Bitmap32 upright = Oriented(*project_->Picture, orientation_);
    ProjectFileData data = data_;
    // A 4000 x 3000 photo with orientation 6 becomes 3000 x 4000, so its width changes and the
    // mask starts empty. With orientation 3 the size stays, and the painted mask is turned along
    // with the picture.
    const bool swaps = upright.Width() != project_->Picture->Width();
    MaskEditor mask(upright.Width(), upright.Height());
    if (!swaps) {
        Bitmap32 painted;
        editor_.ToBitmap(painted);
        mask = MaskEditor(Oriented(painted, orientation_));
    }
    data.MaskRuns = mask.Runs();
    data.PictureJpeg = EncodeJpeg(upright, 95, false);
    data.ThumbnailJpeg = ThumbnailOf(upright);
    // Adopt sets orientation_ back to 1, so a second call returns false and does not turn the
    // picture again.
    return Adopt(WriteProjectFile(data), "the turned photo");
}

bool SceneDocument::ScaleDown(int64_t maxPixels) {
    if (!HasScene() || maxPixels <= 0) return false;
    // Refers into the current project, which Adopt replaces, so it must not be used after that
    // call.
    const Bitmap32& picture = *project_->Picture;
    // The product is taken in double, so large sides cannot overflow an int.
    const double pixels = static_cast<double>(picture.Width()) * picture.Height();
    if (pixels <= static_cast<double>(maxPixels)) return false;
    // The root shares the reduction between both sides: 4000 x 3000 down to 3,000,000 pixels gives
    // sqrt(0.25) = 0.5, hence 2000 x 1500. The max below keeps a very thin picture at least one
    // pixel wide and high.
    const double scale = std::sqrt(static_cast<double>(maxPixels) / pixels);
    Bitmap32 smaller(std::max(1, static_cast<int>(picture.Width() * scale)), std::max(1, static_cast<int>(picture.Height() * scale)), kBlack);
    ResizeBilinear(picture, smaller);
    ProjectFileData data = data_;
    data.PictureJpeg = EncodeJpeg(smaller, 95, false);
    data.ThumbnailJpeg = ThumbnailOf(smaller);
    data.MaskRuns = EncodeMask(Bitmap32(smaller.Width(), smaller.Height(), kBlack));
    // Adopt clears clips_, so they are carried across it. They are copied and not moved, because a
    // failed Adopt must leave the originals in place.
    std::vector<std::vector<uint8_t>> clips = clips_;
    if (!Adopt(WriteProjectFile(data), "the smaller copy")) return false;
    clips_ = std::move(clips);
    return true;
}

// The scene is read into a new project, so a file that fails leaves the open one untouched.
bool SceneDocument::Adopt(std::vector<uint8_t> projectFile, const std::string& name) {
    auto project = std::make_unique<TProject>();
    if (!project->LoadFromMemory(projectFile)) {
        error_ = name + ": " + project->LastError();
        return false;
    }
    // The same bytes are read twice, once into the loaded project and once into editable records.
    // Both readings must succeed before any member but error_ changes.
    ProjectFileData data;
    try {
        data = ReadProjectFileData(projectFile);
    } catch (const std::exception& e) {
        error_ = name + ": " + e.what();
        return false;
    }
    // Called while the old project still exists, so the receiver can let go of whatever it holds
    // from it.
    if (onReplacing_) onReplacing_();
    project_ = std::move(project);
    projectFile_ = std::move(projectFile);
    clips_.clear();
    data_ = std::move(data);
    editor_ = MaskEditor(*project_->Mask);
    // Earlier states hold masks and records of the scene being replaced and must not be restored
    // into this one.
    history_.Clear();
    // The pair -1, -1 matches no field, so the next field edit opens its own undo step.
    lastField_ = {-1, -1};
    error_.clear();
    warning_.clear();
    orientation_ = 1;
    return true;
}

// Copies one way, from data_ to project_. Call it after changing waves, weather, sounds or texts,
// or project_ keeps the old values.
void SceneDocument::DeriveRecords() {
    project_->SetStoredRecords(data_.Waves, data_.Weather, data_.Sounds, data_.SoundName);
    project_->Title = data_.Title;
    project_->Description = data_.Description;
}

std::vector<uint8_t> SceneDocument::ProjectFile() const {
    if (!HasScene()) return {};
    ProjectFileData data = data_;
    // Painting changes editor_ and leaves data_.MaskRuns as it was at loading, so the runs are
    // taken from the editor at each save.
    data.MaskRuns = editor_.Runs();
    return WriteProjectFile(data);
}

std::vector<uint8_t> SceneDocument::SceneFolderZip() const {
    if (!HasScene()) return {};
    ProjectFileData data = data_;
    data.MaskRuns = editor_.Runs();
    // Land black, as `calmora unpack` writes it: the same encoder, so the same bytes.
    Bitmap32 mask;
    editor_.ToBitmap(mask);
    return WriteZip(SceneFolderFiles(data, clips_, EncodePng(mask)));
}

// An empty result means failure. Without a scene, error_ is left as it was.
std::vector<uint8_t> SceneDocument::PackedOnto(std::span<const uint8_t> player) {
    if (!HasScene()) return {};
    std::optional<std::vector<uint8_t>> packed = AppendScene(player, ProjectFile(), clips_);
    if (!packed) {
        error_ = "the player already carries a scene; a bare player is needed";
        return {};
    }
    return std::move(*packed);
}

// Builds the two uncompressed archives; their gzipped forms then go to DebianPackage. On failure
// both output vectors keep their contents, since they are assigned after the last check.
bool SceneDocument::DebianTars(std::span<const uint8_t> player, const std::string& depends, const std::string& name,
                               uint64_t mtime, std::vector<uint8_t>& controlTar, std::vector<uint8_t>& dataTar) {
    SceneDeb deb;
    deb.Name = DebName(name);
    if (deb.Name.empty()) {
        error_ = "the name '" + name + "' leaves no letter for a package name";
        return false;
    }
    deb.Program = PackedOnto(player);
    // PackedOnto has already set error_ if the player was refused.
    if (deb.Program.empty()) return false;
    const std::string architecture = DebArchitecture(deb.Program);
    if (architecture.empty()) {
        error_ = "the Linux package needs the Linux player (an ELF program)";
        return false;
    }
    deb.Version = "1.0";
    // The texts are stored as Windows-1252, while a Debian control file is UTF-8.
    deb.Title = TitleUtf8();
    deb.Description = Cp1252ToUtf8(data_.Description);
    deb.Depends = TrimmedDepends(depends);
    const std::string control = DebControl(deb, architecture);
    controlTar = WriteTar({{"./", 0755, {}}, {"./control", 0644, std::vector<uint8_t>(control.begin(), control.end())}}, mtime);
    dataTar = WriteTar(DebDataEntries(deb), mtime);
    return true;
}

// Uses nothing of the open scene. The order of the members is part of the deb format:
// debian-binary first, then control, then data.
std::vector<uint8_t> SceneDocument::DebianPackage(std::vector<uint8_t> controlGz, std::vector<uint8_t> dataGz, uint64_t mtime) {
    const std::string version = "2.0\n";
    return WriteAr({{"debian-binary", std::vector<uint8_t>(version.begin(), version.end())},
                    {"control.tar.gz", std::move(controlGz)},
                    {"data.tar.gz", std::move(dataGz)}},
                   mtime);
}

void SceneDocument::CommitMask() {
    if (!HasScene()) return;
    const unsigned used = editor_.UsedRegions();
    for (int r = 0; r < kRegionCount; ++r) {
        TWaveParam& wave = data_.Waves[static_cast<size_t>(r)];
        // Bit r stands for Waves[r]. With used = 5, records 0 and 2 are looked at, and one with
        // Period 0 gets a starting wave; a wave that already has a period is kept.
        if ((used & (1u << r)) == 0 || wave.Period > 0) continue;
        wave = NewRegionWave();
        // Records are counted from the first, so storing record 2 needs a count of at least 3.
        data_.WaveRecordCount = std::max(data_.WaveRecordCount, r + 1);
    }
    DeriveRecords();
    editor_.ToBitmap(*project_->Mask);
}

// This is all that undo covers. Sounds, title and description are not part of the state.
EditState SceneDocument::State() const {
    return {editor_.Save(), data_.WaveRecordCount, data_.Waves, data_.Weather};
}

void SceneDocument::Put(const EditState& state) {
    editor_.Restore(state.Mask);
    data_.WaveRecordCount = state.WaveRecordCount;
    data_.Waves = state.Waves;
    data_.Weather = state.Weather;
    // CommitMask is not used here, because it could give a painted region a new wave and so alter
    // the state being restored.
    DeriveRecords();
    editor_.ToBitmap(*project_->Mask);
    // Without this, typing on in the same field after an undo would join the earlier step and push
    // no state of its own.
    lastField_ = {-1, -1};
}

// Call it before the change, because it records the state as it stands. Begin must come before
// Start, which supplies the mask for that state.
void SceneDocument::BeginEdit() {
    if (!HasScene()) return;
    editor_.Begin();
    history_.Push({editor_.Start(), data_.WaveRecordCount, data_.Waves, data_.Weather});
    lastField_ = {-1, -1};
}

void SceneDocument::BeginFieldEdit(int record, int field) {
    // Successive changes to one field share one undo step: moving a value from 3 through 4 to 5 is
    // undone in one go, back to 3.
    if (lastField_ == std::pair{record, field}) return;
    BeginEdit();
    // Set after BeginEdit, which resets it.
    lastField_ = {record, field};
}

bool SceneDocument::Undo() {
    if (!HasScene()) return false;
    // The present state is handed over in exchange, so that Redo can return to it.
    std::optional<EditState> back = history_.Undo(State());
    if (!back) return false;
    Put(*back);
    return true;
}

bool SceneDocument::Redo() {
    if (!HasScene()) return false;
    std::optional<EditState> again = history_.Redo(State());
    if (!again) return false;
    Put(*again);
    return true;
}

bool SceneDocument::ApplyWavePreset(int region, int preset) {
    const std::span<const WavePreset> presets = WavePresets();
    if (!HasScene() || region < 0 || region >= kRegionCount || preset < 0 || static_cast<size_t>(preset) >= presets.size()) {
        return false;
    }
    // Reached only with valid arguments, so a refused call leaves no empty undo step.
    BeginEdit();
    const WavePreset& chosen = presets[static_cast<size_t>(preset)];
    data_.Waves[static_cast<size_t>(region)] = PresetWave(chosen);
    data_.WaveRecordCount = std::max(data_.WaveRecordCount, region + 1);
    // The weather is replaced only when the preset brings its own.
    if (const std::optional<TWeatherParam> weather = PresetWeather(chosen)) data_.Weather = *weather;
    DeriveRecords();
    return true;
}

void SceneDocument::MaskOverlay(uint8_t alpha, std::vector<uint8_t>& rgba) const {
    const std::span<const uint8_t> regions = editor_.Regions();
    rgba.assign(regions.size() * 4, 0);
    for (size_t i = 0; i < regions.size(); ++i) {
        // Region 0 keeps the zeros from assign and stays fully transparent.
        if (regions[i] == 0) continue;
        const uint32_t colour = RegionToColor(regions[i]);
        // Colours are 0x00RRGGBB and the output is R, G, B, A: 0x00FF8000 gives 255, 128, 0 and
        // then alpha.
        rgba[i * 4] = static_cast<uint8_t>(colour >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(colour >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(colour);
        rgba[i * 4 + 3] = alpha;
    }
}

void SceneDocument::MaskPicture(std::vector<uint8_t>& rgba) const {
    MaskOverlay(255, rgba);
    // The overlay left region 0 with alpha 0; raising it makes those pixels opaque black.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

bool SceneDocument::ImportMask(std::span<const uint8_t> png, const std::string& name) {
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
    // The editor keeps one region per pixel of the picture, so a mask of another size has no
    // matching place for its pixels.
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
            // Rows follow one another without gaps: at width 100, x = 5 and y = 2 land at index
            // 205.
            regions[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(ColorToRegion(mask.Pixel(x, y)));
        }
    }
    // All checks are done by now, so a refused mask leaves neither an undo step nor a changed
    // pixel. The step must be opened before Assign overwrites the old mask.
    BeginEdit();
    editor_.Assign(regions);
    CommitMask();
    error_.clear();
    return true;
}

int32_t SceneDocument::WaveField(int region, int field) const {
    if (region < 0 || region >= kRegionCount) return 0;
    return GetField(WaveFields(), field, data_.Waves[static_cast<size_t>(region)]);
}

bool SceneDocument::SetWaveField(int region, int field, int32_t value) {
    if (!HasScene() || region < 0 || region >= kRegionCount) return false;
    TWaveParam& wave = data_.Waves[static_cast<size_t>(region)];
    const RecordField<TWaveParam>* f = Settable(WaveFields(), field, value);
    if (f == nullptr) return false;
    // An unchanged value needs no undo step, unless the record lies beyond the stored count. With
    // a count of 2, setting region 4 to the value it already has still raises the count to 5.
    if (f->Get(wave) == value && region < data_.WaveRecordCount) return true;
    BeginFieldEdit(region, field);
    f->Set(wave, value);
    data_.WaveRecordCount = std::max(data_.WaveRecordCount, region + 1);
    DeriveRecords();
    return true;
}

int32_t SceneDocument::WeatherField(int field) const { return GetField(WeatherFields(), field, data_.Weather); }

bool SceneDocument::SetWeatherField(int field, int32_t value) {
    if (!HasScene()) return false;
    const RecordField<TWeatherParam>* f = Settable(WeatherFields(), field, value);
    if (f == nullptr) return false;
    if (f->Get(data_.Weather) == value) return true;
    // kRegionCount is one past the last region, so a weather field is never taken for a wave field
    // with the same number.
    BeginFieldEdit(kRegionCount, field);
    f->Set(data_.Weather, value);
    DeriveRecords();
    return true;
}

int32_t SceneDocument::SoundField(int index, int field) const {
    if (index < 0 || index >= SoundCount()) return 0;
    return GetField(SoundFields(), field, data_.Sounds[static_cast<size_t>(index)]);
}

// Opens no undo step, as the undo state holds no sounds.
bool SceneDocument::SetSoundField(int index, int field, int32_t value) {
    if (index < 0 || index >= SoundCount()) return false;
    if (!SetChecked(SoundFields(), field, value, data_.Sounds[static_cast<size_t>(index)])) return false;
    DeriveRecords();
    return true;
}

bool SceneDocument::SetTexts(const std::string& title, const std::string& description) {
    std::string crlf;
    for (const char c : description) {
        // Every line end becomes CR LF: "a\nb" and "a\r\nb" both give "a\r\nb". A CR without an LF
        // is dropped.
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
    // Both texts are converted before either is stored, so a bad description does not leave a new
    // title behind.
    data_.Title = *storedTitle;
    data_.Description = *storedDescription;
    DeriveRecords();
    error_.clear();
    return true;
}

std::string SceneDocument::TitleUtf8() const { return Cp1252ToUtf8(data_.Title); }

std::string SceneDocument::DescriptionUtf8() const {
    std::string text;
    for (const char c : Cp1252ToUtf8(data_.Description)) {
        // Undoes the CR that SetTexts puts before each LF.
        if (c != '\r') text += c;
    }
    return text;
}

bool SceneDocument::AddSound(std::vector<uint8_t> wav, const std::string& fileName) {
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
        // Parsed only as a check: a file that cannot be read throws here, before the document
        // changes.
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
    // Windows-1252 has one byte per character, so the cut cannot split one.
    if (name->size() > 255) name->resize(255);
    TSoundEntry entry;
    entry.SetName(*name);
    // Sounds fill the slots from the front, so the count is also the first free slot.
    data_.Sounds[static_cast<size_t>(count)] = entry;
    DeriveRecords();
    // Clip i belongs to sound i. With 2 sounds and 1 clip, an empty clip is added at 1 so that the
    // new one lands at 2; clips beyond the last sound are dropped.
    clips_.resize(static_cast<size_t>(count));
    clips_.push_back(std::move(wav));
    error_.clear();
    return true;
}

bool SceneDocument::RemoveSound(int index) {
    const int count = SoundCount();
    if (index < 0 || index >= count) return false;
    // The later sounds move down one slot, because SoundCount stops at the first empty one and a
    // gap would hide those behind it.
    for (int i = index; i < kSoundSlots - 1; ++i) {
        data_.Sounds[static_cast<size_t>(i)] = data_.Sounds[static_cast<size_t>(i) + 1];
    }
    data_.Sounds[kSoundSlots - 1] = TSoundEntry{};
    DeriveRecords();
    // There may be fewer clips than sounds, so the removed sound need not have one.
    if (static_cast<size_t>(index) < clips_.size()) clips_.erase(clips_.begin() + index);
    return true;
}

int SceneDocument::SoundCount() const {
    for (int i = 0; i < kSoundSlots; ++i) {
        if (data_.Sounds[static_cast<size_t>(i)].IsEmpty()) return i;
    }
    return kSoundSlots;
}

std::string SceneDocument::SoundNameUtf8(int index) const {
    if (index < 0 || index >= SoundCount()) return {};
    return Cp1252ToUtf8(data_.Sounds[static_cast<size_t>(index)].Name());
}

}  // namespace calmora
