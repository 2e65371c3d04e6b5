// The scene being edited: one model of it, owned here. Its truth is the project file's data as
// stored (ProjectFileData), the mask as painted and the clips; the engine's TProject is derived
// from it as the players' reader would load the file, never written beside it. The picture is
// decoded when a scene or photo opens and the mask copied when a stroke is committed; a record's
// change touches the records alone, so tuning decodes nothing and the picture stays.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "authoring/writer/EditHistory.h"
#include "authoring/writer/MaskEditor.h"
#include "authoring/writer/ProjectWriter.h"
#include "scene/uQVProject.h"

namespace calmora {

class SceneDocument {
public:
    SceneDocument();
    ~SceneDocument();
    SceneDocument(const SceneDocument&) = delete;
    SceneDocument& operator=(const SceneDocument&) = delete;

    // Opens a bare project file or any file with a scene package appended. On failure returns
    // false, Error() names the file and the reason, and the open scene stays as it was.
    bool OpenScene(std::vector<uint8_t> bytes, const std::string& name);
    // Opens a photo as a new scene, as `pack` takes a picture: a JPEG's bytes are stored as they
    // are, a PNG is encoded (quality 95, no chroma subsampling); the whole mask is land and the
    // thumbnail is made as `pack` makes it; the title is the file's name as a person would write
    // it (TitleFromFileName). Failure as for OpenScene.
    bool OpenPhoto(std::vector<uint8_t> photo, const std::string& name);
    // Opens a zipped scene folder (scene.ini with its picture, mask and clips) as `calmora pack`
    // reads the folder. Its warnings and what was changed on the way in go to Warning().
    // Failure as for OpenScene.
    bool OpenSceneFolder(std::span<const uint8_t> zip, const std::string& name);
    bool HasScene() const { return !projectFile_.empty(); }
    // Called when a scene that opened is about to replace the project: whatever reads the old
    // project (an engine) lets go of it there. A scene that fails to open calls nothing.
    void OnReplacing(std::function<void()> letGo) { onReplacing_ = std::move(letGo); }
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
    // Replaces the picture by a copy of at most `maxPixels` (its sides scaled alike, re-encoded
    // as RotateUpright encodes), for a photo too large to preview smoothly; the mask starts again
    // as land, the records, texts and clips stay. False when it is that small already.
    bool ScaleDown(int64_t maxPixels);

    // The scene as the engine reads it.
    TProject& Project() { return *project_; }
    const TProject& Project() const { return *project_; }
    // The scene as stored, with the records as edited (the mask as of the last commit).
    const ProjectFileData& Data() const { return data_; }
    // Package entries 2.. of the scene: the clips of its sound entries, in order.
    const std::vector<std::vector<uint8_t>>& Clips() const { return clips_; }

    // The open scene's project file as the players would read it, with the mask as painted.
    std::vector<uint8_t> ProjectFile() const;
    // The scene's authoring folder zipped, as `calmora unpack` writes it: scene.ini,
    // picture.jpg, thumbnail.jpg, mask.png and the clips; unzipped, `calmora pack` makes
    // ProjectFile() of it again.
    std::vector<uint8_t> SceneFolderZip() const;
    // A finished screensaver: a copy of the bare player (Windows or Linux) with the scene's
    // package appended, as `calmora pack --player` makes it. Empty, with Error(), when the player
    // already carries a scene.
    std::vector<uint8_t> PackedOnto(std::span<const uint8_t> player);
    // The Linux package as `calmora pack --deb` makes it, in two steps around the page's gzip:
    // DebianTars makes the control and data tars (the bare Linux player `player` with the scene
    // appended, `depends` the Depends the build wrote beside it, the package named after `name`,
    // dated `mtime`); DebianPackage puts the gzipped tars into the `ar` archive. False with
    // Error() when the player or the name cannot serve.
    bool DebianTars(std::span<const uint8_t> player, const std::string& depends, const std::string& name, uint64_t mtime,
                    std::vector<uint8_t>& controlTar, std::vector<uint8_t>& dataTar);
    static std::vector<uint8_t> DebianPackage(std::vector<uint8_t> controlGz, std::vector<uint8_t> dataGz, uint64_t mtime);

    // Painting: BeginEdit, the editor's operations (and Revert), then CommitMask when a stroke
    // ends, which gives the project the mask. A region painted for the first time whose wave
    // record has no period gets NewRegionWave(), so that it moves and the project stays loadable.
    MaskEditor& Mask() { return editor_; }
    void CommitMask();

    // Undo and redo, one history for the mask and the records (waves and weather). BeginEdit
    // starts a step (a stroke, a preset); a record's setter starts one itself unless it sets
    // the same field as the step before, so that a slider's drag is undone at once. Undo and
    // Redo give the project the mask and records they put back; false when there is no step.
    void BeginEdit();
    bool Undo();
    bool Redo();
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }

    // Sets the wave preset numbered `preset` (WavePresets()) on `region` (0..3), and the weather
    // when the preset has some, as one undoable step; false for an unknown one.
    bool ApplyWavePreset(int region, int preset);
    // The mask over the photo: each region in its colour at `alpha` (0..255), land transparent.
    void MaskOverlay(uint8_t alpha, std::vector<uint8_t>& rgba) const;
    // The mask as the PNG the tool reads: opaque RGBA in the five colours (land black).
    void MaskPicture(std::vector<uint8_t>& rgba) const;
    // Takes an imported mask (a PNG of the picture's size in only the five colours, decoded as
    // `pack` decodes it) as one edit, committed; false with Error() naming the file and what is
    // wrong (the first stray pixel, the size), the mask kept.
    bool ImportMask(std::span<const uint8_t> png, const std::string& name);

    // The records' fields by their number in the field table. A value outside the field's edit
    // range, or an unknown field or record, changes nothing and returns false.
    int32_t WaveField(int region, int field) const;
    bool SetWaveField(int region, int field, int32_t value);
    int32_t WeatherField(int field) const;
    bool SetWeatherField(int field, int32_t value);
    int32_t SoundField(int index, int field) const;
    bool SetSoundField(int index, int field, int32_t value);

    // Title and description in UTF-8 (a line break in the description is stored as CR LF); false
    // with Error() when a character cannot be stored in Windows-1252.
    bool SetTexts(const std::string& title, const std::string& description);
    std::string TitleUtf8() const;
    std::string DescriptionUtf8() const;

    // Sounds: WAV clips as `pack` takes them (16-bit PCM, or 24/32-bit PCM and float converted
    // to it), named by the file, play mode loop with no intervals at first. AddSound fails with
    // Error() naming the file and what to do, the scene unchanged.
    bool AddSound(std::vector<uint8_t> wav, const std::string& fileName);
    bool RemoveSound(int index);
    int SoundCount() const;
    std::string SoundNameUtf8(int index) const;

private:
    bool Adopt(std::vector<uint8_t> projectFile, const std::string& name);
    // The project's records made again from data_, as a load of the file would make them.
    void DeriveRecords();
    EditState State() const;
    void Put(const EditState& state);
    // A record's field about to change: a step of its own unless the last step set it too.
    void BeginFieldEdit(int record, int field);

    std::vector<uint8_t> projectFile_;  // as opened; empty before the first scene
    std::vector<std::vector<uint8_t>> clips_;
    ProjectFileData data_;
    MaskEditor editor_;
    EditHistory history_;
    // The record and field the last step set (record -1: the last step was no field's).
    std::pair<int, int> lastField_{-1, -1};
    std::unique_ptr<TProject> project_;
    std::string error_;
    std::string warning_;
    int orientation_ = 1;
    std::function<void()> onReplacing_;
};

}  // namespace calmora
