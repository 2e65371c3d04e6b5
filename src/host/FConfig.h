// The configuration dialog's logic: shows the scene, edits the settings, runs a live preview
// from a timer with 32 ms pacing, and writes the settings on OK (nothing on Cancel).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "config/Settings.h"
#include "engine/uAnimEngine.h"
#include "host/ConfigControls.h"
#include "host/ConfigLayout.h"
#include "host/ConfigView.h"
#include "host/FramePacer.h"
#include "host/TempNames.h"
#include "platform/Bitmap32.h"
#include "platform/TickSource.h"
#include "scene/uQVProject.h"

namespace calmora {

struct ConfigEnvironment {
    std::string ProgramPath;   // the file that carries the package
    TempNames Temp;           // temporary folder and file names
    std::string SettingsPath;  // the settings ini file (beside the program on Windows)
    // Windows: the user's own settings file (%APPDATA%\Calmora\NAME.ini), read instead of the one
    // above when it exists and written when it exists or the one above cannot be; empty: none.
    std::string UserSettingsPath;
};

// The states of the dialog's controls (the truth the view mirrors).
class TfmCOnfig {
public:
    // The preview image's size at 96 DPI, from the dialog's layout.
    static constexpr int kPreviewWidth = PlaceOf(ConfigItem::PreviewImage).Box.Width;
    static constexpr int kPreviewHeight = PlaceOf(ConfigItem::PreviewImage).Box.Height;

    TfmCOnfig(ConfigView& view, TickSource& ticks, ConfigEnvironment environment);
    ~TfmCOnfig();
    TfmCOnfig(const TfmCOnfig&) = delete;
    TfmCOnfig& operator=(const TfmCOnfig&) = delete;

    // The size the view shows the preview at (kPreviewWidth x kPreviewHeight unless it says
    // otherwise, as a dialog scaled to its monitor's DPI does): the still picture and each frame
    // are drawn at this size, so the picture fills the image without being stretched twice. A
    // change takes effect from the next frame; the view stretches what it shows until then.
    void SetPreviewSize(int width, int height);
    int PreviewWidth() const { return previewWidth_; }
    int PreviewHeight() const { return previewHeight_; }

    void FormShow();
    void SetPreview(bool Run);
    void tmrAnimTimer();
    void CheckBox1Click();
    void tbSpeedChange();
    void SpeedButton6Click();
    void cbStretchClick();
    void cbSoundClick();
    void MyButton21Click();
    void btnCancelClick();
    void FormClose();

    // A control changed, by the user or by code: when the value differs from the current one,
    // the state is updated, mirrored to the view, and the control's handler runs.
    void SetSpeedPosition(int position);
    void SetChecked(ConfigCheck box, bool checked);
    // A value outside the setting's choices is ignored.
    void SetChoice(ConfigChoice choice, int value);
    // Any close (buttons, the window's close box): FormClose once, then the view closes.
    void Close();

    const ConfigControls& Controls() const { return controls_; }
    bool IsClosed() const { return closed_; }
    // FormShow met a scene it cannot use and asked the application to end: the backend closes
    // the dialog as soon as the start-up is over.
    bool TerminateRequested = false;

    std::unique_ptr<TProject> Project;
    std::unique_ptr<TAnimEngine> Engine;  // freed before Project
    std::unique_ptr<Bitmap32> PreviewBitmap;
    std::string TempWaveFile;
    std::string TempProjectFile;
    std::string IniFileName;
    int32_t KeptSpeed = 100;
    FramePacer Pacer;

private:
    void SetTimer(bool on);

    ConfigView& view_;
    TickSource& ticks_;
    ConfigEnvironment environment_;
    ConfigControls controls_;
    int previewWidth_ = kPreviewWidth;
    int previewHeight_ = kPreviewHeight;
    bool closed_ = false;
};

}  // namespace calmora
