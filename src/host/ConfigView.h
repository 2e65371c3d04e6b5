// What the configuration dialog's logic (TfmCOnfig) needs of the dialog window. The logic keeps
// the controls' states itself; the view only mirrors them. A backend reports a user's change with
// TfmCOnfig::SetSpeedPosition / SetChecked / SetChoice, which ignore a value equal to the current one, so the
// echo of a mirrored state does no harm.
#pragma once
#include <string>

#include "platform/Bitmap32.h"

namespace calmora {

enum class ConfigCheck { Stretch, Proportional, Sound, AutoPreview };
enum class ConfigLabel { Title, Description };
// The drop-downs; each shows the labels of its setting's row in the settings table.
enum class ConfigChoice { Monitors };

class ConfigView {
public:
    virtual ~ConfigView() = default;

    virtual void SetSpeedPosition(int position) = 0;  // the track bar, 0..20
    virtual void SetChecked(ConfigCheck box, bool checked) = 0;
    virtual void SetEnabled(ConfigCheck box, bool enabled) = 0;
    // The drop-down's selection: the setting's value (its row's Min shows the first label).
    virtual void SetChoice(ConfigChoice choice, int value) = 0;
    // Scene texts in Windows-1252; the backend converts them for its toolkit.
    virtual void SetLabel(ConfigLabel label, const std::string& text) = 0;
    // Shows a copy of `image` in the preview area and repaints it. The image has the preview's
    // size (TfmCOnfig::PreviewWidth x PreviewHeight); one of another size, drawn before a change
    // of that size, is stretched to fill the area.
    virtual void SetPreviewImage(const Bitmap32& image) = 0;
    // The 1 ms animation timer: on calls TfmCOnfig::tmrAnimTimer as often as the loop allows.
    virtual void SetTimer(bool on) = 0;
    // Moves the keyboard focus to the panel around the preview.
    virtual void FocusPanel() = 0;
    // The logic has run FormClose: take the dialog off the screen and end the message loop.
    virtual void CloseWindow() = 0;
    // An error message box with an OK button; returns when the user has closed it.
    virtual void ShowError(const std::string& text) = 0;
    // Plays the WAV file asynchronously and looping; silently nothing when it cannot be played.
    virtual void PlayWaveLooping(const std::string& path) = 0;
    virtual void StopWave() = 0;
};

}  // namespace calmora
