// The configuration dialog on Windows: a real dialog (the dialog manager's keyboard handling,
// Tab order, default button) whose controls sit at the positions of the dialog's layout, in
// Tahoma of height -11, with visual styles from the manifest; positions, sizes and font are
// scaled to the DPI of the monitor the dialog is on, and again when it moves to a monitor of
// another DPI. The logic (TfmCOnfig) keeps the controls' states; this class mirrors them and
// reports the user's changes.
#pragma once
#include <windows.h>

#include <map>
#include <string>

#include "backends/win32/GdiHandle.h"
#include "backends/win32/Win32Controls.h"
#include "host/ConfigLayout.h"
#include "host/ConfigView.h"

namespace calmora {
class TfmCOnfig;
}

namespace calmora::win32 {

class Win32ConfigDialog final : public ConfigView {
public:
    // `errorCaption` titles the error message boxes.
    Win32ConfigDialog(HINSTANCE instance, const std::string& errorCaption);
    ~Win32ConfigDialog() override;
    Win32ConfigDialog(const Win32ConfigDialog&) = delete;
    Win32ConfigDialog& operator=(const Win32ConfigDialog&) = delete;

    // Creates the dialog, runs the logic's FormShow, shows the dialog (or, when the start-up
    // asked the application to end, closes it at once) and runs the message loop until it closes.
    void Run(TfmCOnfig& logic);

    // ConfigView
    void SetSpeedPosition(int position) override;
    void SetChecked(ConfigCheck box, bool checked) override;
    void SetEnabled(ConfigCheck box, bool enabled) override;
    void SetChoice(ConfigChoice choice, int value) override;
    void SetLabel(ConfigLabel label, const std::string& text) override;
    void SetPreviewImage(const Bitmap32& image) override;
    void SetTimer(bool on) override;
    void FocusPanel() override;
    void CloseWindow() override;
    void ShowError(const std::string& text) override;
    void PlayWaveLooping(const std::string& path) override;
    void StopWave() override;

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    // A control of the layout, in its parent and at its place scaled to dpi_.
    HWND MakeControl(ConfigItem item, const char* cls, const char* text, DWORD style, DWORD exStyle = 0);
    HWND MakePanel(ConfigItem item, bool focusable);
    HWND WindowOf(ConfigItem item) const;
    // The fonts at dpi_.
    void MakeFonts();
    // What depends on the DPI besides the controls' boxes: the panels' shapes, the track bar's
    // thumb, the Reset button and the size the preview is drawn at.
    void ScaleDetails();
    // Moved to a monitor of another DPI: everything again at `dpi`, the window at `suggested`.
    void ChangeDpi(UINT dpi, const RECT& suggested);
    HWND CheckBox(ConfigCheck box) const;
    void OnCommand(int id, int code);

    HINSTANCE instance_;
    std::string errorCaption_;
    TfmCOnfig* logic_ = nullptr;
    HWND dialog_ = nullptr;
    UINT dpi_ = 96;
    GdiHandle<HFONT> font_;
    GdiHandle<HFONT> boldFont_;
    GdiHandle<HBRUSH> background_;
    bool timerOn_ = false;

    // The controls made from the layout, to place them again at another DPI.
    std::map<ConfigItem, HWND> controls_;
    // A panel keeps a pointer to its style: a map's elements stay where they are.
    std::map<ConfigItem, PanelStyle> panelStyles_;
    HWND panel1_ = nullptr;
    HWND image_ = nullptr;
    HWND title_ = nullptr;
    HWND description_ = nullptr;
    HWND speed_ = nullptr;
    HWND monitors_ = nullptr;
};

}  // namespace calmora::win32
