// The show window on Windows: a plain window whose events go to TfmStndAlneScr, and the
// application's message loop with the idle handler. The frame goes from the engine's bitmap to
// the window's device context in one SetDIBitsToDevice.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "host/ShowView.h"

namespace calmora {
class TfmStndAlneScr;
}

namespace calmora::win32 {

class Win32ShowWindow final : public ShowView {
public:
    // Creates the window hidden, with the form's design-time look: 696 x 480, centred, sizeable,
    // black, stay-on-top, captioned `title`.
    Win32ShowWindow(HINSTANCE instance, const std::string& title);
    ~Win32ShowWindow() override;
    Win32ShowWindow(const Win32ShowWindow&) = delete;
    Win32ShowWindow& operator=(const Win32ShowWindow&) = delete;

    // The handle, as a place others can read it from (sound and password services).
    HWND* HandlePointer() { return &window_; }
    void Attach(TfmStndAlneScr* form) {
        form_ = form;
        for (const auto& output : outputs_) output->form_ = form;
    }
    // Puts the window on the screen and gives it the input focus.
    void Show();
    // Dispatches messages; whenever the queue is empty runs the form's idle handler, and waits
    // for a message only when the handler reports Done. Returns when the window has closed.
    void RunMessageLoop();

    // ShowView
    void ApplyForm(bool windowed) override;
    int ClientWidth() override;
    int ClientHeight() override;
    int ScreenWidth() override;
    int ScreenHeight() override;
    void SetBounds(int left, int top, int width, int height) override;
    void Blit(const Bitmap32& frame, int x, int y) override;
    void SetCaption(const std::string& text) override;
    void ShowCursor(bool show) override;
    void MakeTopmost() override;
    void SetScreenSaverRunning(bool running) override;
    void ProcessMessages() override;
    void CloseWindow() override;
    void ShowError(const std::string& text) override;
    // The display monitors (EnumDisplayMonitors) in physical pixels: the program is per-monitor
    // DPI aware, so a monitor's rectangle is its pixels whatever its scale.
    std::vector<MonitorRect> Monitors() override;
    ShowView* OpenOutput(const MonitorRect& area) override;

private:
    // Another monitor's window: borderless, topmost, over `area`, shown without taking the focus;
    // its input goes to the same form.
    Win32ShowWindow(HINSTANCE instance, const std::string& title, const MonitorRect& area, TfmStndAlneScr* form);

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    TfmStndAlneScr* form_ = nullptr;
    std::string title_;
    bool closed_ = false;
    bool quitSeen_ = false;
    HINSTANCE instance_ = nullptr;
    // An output's monitor (its screen); the own window has none and ends the message loop.
    bool isOutput_ = false;
    MonitorRect area_;
    std::vector<std::unique_ptr<Win32ShowWindow>> outputs_;
};

}  // namespace calmora::win32
