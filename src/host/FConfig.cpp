#include "host/FConfig.h"

#include <exception>

#include "engine/ShowStart.h"
#include "host/PackedScene.h"
#include "platform/FileSystem.h"
#include "scene/uProjectExtractor.h"

namespace calmora {

TfmCOnfig::TfmCOnfig(ConfigView& view, TickSource& ticks, ConfigEnvironment environment)
    : view_(view), ticks_(ticks), environment_(std::move(environment)) {}

TfmCOnfig::~TfmCOnfig() {
    if (!closed_) {
        try {
            FormClose();
        } catch (const std::exception&) {
            // a destructor must not throw: clean-up is best effort
        }
    }
}

void TfmCOnfig::SetPreviewSize(int width, int height) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    previewWidth_ = width;
    previewHeight_ = height;
    if (PreviewBitmap) PreviewBitmap->SetFrameSize(width, height);
}

void TfmCOnfig::FormShow() {
    PreviewBitmap = std::make_unique<Bitmap32>();
    PreviewBitmap->SetFrameSize(previewWidth_, previewHeight_);
    // Without a temporary folder there are no temporary files: no names that could point elsewhere.
    const bool haveTemp = !environment_.Temp.Dir.empty();
    TempProjectFile = haveTemp ? environment_.Temp.ProjectFile() : std::string();
    TempWaveFile = haveTemp ? environment_.Temp.WaveFile() : std::string();
    Engine = std::make_unique<TAnimEngine>(ticks_);

    IniFileName = SettingsFileToRead(SettingsFiles{environment_.SettingsPath, environment_.UserSettingsPath});
    const UserSettings settings = ReadSettings(IniFileName);
    KeptSpeed = settings.Speed;
    for (const CheckControl& check : kConfigChecks) {
        if (check.SettingKey != nullptr) SetChecked(check.Check, settings.*SettingOf(check.SettingKey).BoolField);
    }
    // Mirrored whatever its value: the view's drop-down starts with nothing selected.
    for (const ChoiceControl& choice : kConfigChoices) {
        controls_.*choice.State = settings.*SettingOf(choice.SettingKey).IntField;
        view_.SetChoice(choice.Choice, controls_.*choice.State);
    }
    controls_.ProportionalEnabled = controls_.Stretch;
    view_.SetEnabled(ConfigCheck::Proportional, controls_.ProportionalEnabled);

    // Entry 0 is the project; entry 2, the scene's first clip, is what the "Sound" box plays
    // while the preview runs. A stale project of an earlier run must not be loaded instead.
    // Without a temporary folder (or when it cannot take the files) the scene is read from memory.
    std::unique_ptr<PackedScene> scene;
    if (!TempProjectFile.empty()) DeleteFileIfExists(TempProjectFile);
    try {
        scene = std::make_unique<PackedScene>(environment_.ProgramPath);
        if (TempProjectFile.empty()) {
            scene->Extract({});
        } else {
            scene->Extract({TempProjectFile, std::string(), TempWaveFile});
        }
    } catch (const std::exception& error) {
        view_.ShowError(std::string("Unable to extract datafile.") + "\n" + error.what());
        TerminateRequested = true;
    }

    Project = std::make_unique<TProject>();
    bool loaded = false;
    try {
        loaded = scene && scene->LoadProject(*Project);
    } catch (const std::exception&) {
        // a project that throws is as unusable as one that does not load
        loaded = false;
    }
    if (!loaded) {
        view_.ShowError("Data file corrupted.");
        TerminateRequested = true;
    }

    controls_.Title = Project->Title;
    controls_.Description = Project->Description;
    view_.SetLabel(ConfigLabel::Title, controls_.Title);
    view_.SetLabel(ConfigLabel::Description, controls_.Description);

    if (Project->Picture && !Project->Picture->Empty()) {
        Bitmap32 still;
        still.SetFrameSize(previewWidth_, previewHeight_);
        still.StretchFrom(*Project->Picture);
        view_.SetPreviewImage(still);
    }

    for (int p = 0; p < static_cast<int>(SpeedTable.size()); ++p) {
        if (SpeedTable[static_cast<size_t>(p)] == KeptSpeed) SetSpeedPosition(p);
    }
    Project->SetSpeed(SpeedTable[static_cast<size_t>(controls_.SpeedPosition)]);

    DeleteFileIfExists(TempProjectFile);
}

void TfmCOnfig::SetTimer(bool on) {
    controls_.TimerOn = on;
    view_.SetTimer(on);
}

void TfmCOnfig::SetPreview(bool Run) {
    if (!Run) {
        SetTimer(false);
        return;
    }
    if (!Engine || !Project) return;
    // Every start begins from a freshly prepared engine with the project's current speed.
    StartShow(*Engine, *Project);
    SetTimer(false);
    SetTimer(true);
}

void TfmCOnfig::tmrAnimTimer() {
    if (!Engine || !PreviewBitmap || !controls_.TimerOn) return;
    Engine->Step();
    PreviewBitmap->StretchFrom(Engine->GetOutput());
    view_.SetPreviewImage(*PreviewBitmap);
    Pacer.FrameDone(ticks_);
}

void TfmCOnfig::CheckBox1Click() { SetPreview(controls_.AutoPreview); }

void TfmCOnfig::tbSpeedChange() {
    SetChecked(ConfigCheck::AutoPreview, false);
    SetPreview(false);
    // Takes effect at the next start of the preview, which reads the project's speed.
    if (Project) Project->SetSpeed(SpeedTable[static_cast<size_t>(controls_.SpeedPosition)]);
}

void TfmCOnfig::SpeedButton6Click() { SetSpeedPosition(kNeutralSpeedIndex); }

void TfmCOnfig::cbStretchClick() {
    view_.FocusPanel();
    controls_.ProportionalEnabled = controls_.Stretch;
    view_.SetEnabled(ConfigCheck::Proportional, controls_.ProportionalEnabled);
}

void TfmCOnfig::cbSoundClick() {
    if (!controls_.AutoPreview) return;
    if (controls_.Sound) {
        view_.PlayWaveLooping(TempWaveFile);
    } else {
        view_.StopWave();
    }
}

void TfmCOnfig::MyButton21Click() {
    SetChecked(ConfigCheck::AutoPreview, false);
    UserSettings settings;
    settings.Speed = SpeedTable[static_cast<size_t>(controls_.SpeedPosition)];
    for (const CheckControl& check : kConfigChecks) {
        if (check.SettingKey != nullptr) settings.*SettingOf(check.SettingKey).BoolField = controls_.*check.State;
    }
    for (const ChoiceControl& choice : kConfigChoices) settings.*SettingOf(choice.SettingKey).IntField = controls_.*choice.State;
    try {
        IniFileName = WriteSettings(SettingsFiles{environment_.SettingsPath, environment_.UserSettingsPath}, settings);
    } catch (const SettingsWriteError& error) {
        // The dialog stays open so the user can try again or cancel.
        view_.ShowError(error.what());
        return;
    }
    Close();
}

void TfmCOnfig::btnCancelClick() {
    SetPreview(false);
    SetChecked(ConfigCheck::AutoPreview, false);
    Close();
}

void TfmCOnfig::FormClose() {
    try {
        view_.StopWave();
        DeleteFileIfExists(TempWaveFile);
        SetChecked(ConfigCheck::AutoPreview, false);
        SetTimer(false);
        Engine.reset();  // it points into the project
        Project.reset();
        PreviewBitmap.reset();
    } catch (const std::exception&) {
        // closing goes on whatever failed: the dialog must go away
    }
}

void TfmCOnfig::Close() {
    if (closed_) return;
    closed_ = true;
    FormClose();
    view_.CloseWindow();
}

void TfmCOnfig::SetSpeedPosition(int position) {
    if (position < 0) position = 0;
    if (position > 20) position = 20;
    if (position == controls_.SpeedPosition) return;
    controls_.SpeedPosition = position;
    view_.SetSpeedPosition(position);
    tbSpeedChange();
}

void TfmCOnfig::SetChoice(ConfigChoice choice, int value) {
    const ChoiceControl& control = ChoiceOf(choice);
    const SettingInfo& info = SettingOf(control.SettingKey);
    int& state = controls_.*control.State;
    if (value < info.Min || value > info.Max || value == state) return;
    state = value;
    view_.SetChoice(choice, value);
}

void TfmCOnfig::SetChecked(ConfigCheck box, bool checked) {
    bool& state = controls_.*CheckOf(box).State;
    if (state == checked) return;
    state = checked;
    view_.SetChecked(box, checked);
    switch (box) {
        case ConfigCheck::Stretch:
        case ConfigCheck::Proportional: cbStretchClick(); break;
        case ConfigCheck::Sound: cbSoundClick(); break;
        case ConfigCheck::AutoPreview: CheckBox1Click(); break;
    }
}

}  // namespace calmora
