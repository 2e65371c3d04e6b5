/*
 * Runs the show's main window and the output windows it owns, each covering a given screen area.
 * Messages go from WindowProc, through the object pointer in GWLP_USERDATA, to Handle, which
 * passes input, resizing and close requests to the form; frames come the other way, through Blit.
 * RunMessageLoop alternates between emptying the queue and calling the form's idle handler.
 * CloseWindow sets closed_, which stops form calls and drawing, and on the main window posts the
 * quit message that sets quitSeen_ and ends the loop.
 */
#include "backends/win32/Win32ShowWindow.h"

#include <windowsx.h>

#include "backends/win32/Win32Dib.h"
#include "host/FStndAlneScr.h"

namespace calmora::win32 {
namespace {

constexpr char kClassName[] = "CalmoraShowWindow";

void RegisterShowClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXA wc{};
    // The main window and each output register the same class, so all but the first call stop
    // here.
    if (GetClassInfoExA(instance, kClassName, &wc)) return;
    wc.cbSize = sizeof wc;
    // OWNDC: the frame loop takes the window's DC every frame; a private DC makes that free.
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClassName;
    RegisterClassExA(&wc);
}

}  // namespace

Win32ShowWindow::Win32ShowWindow(HINSTANCE instance, const std::string& title) : title_(title), instance_(instance) {
    RegisterShowClass(instance, &Win32ShowWindow::WindowProc);
    const int left = (GetSystemMetrics(SM_CXSCREEN) - TfmStndAlneScr::kDesignWidth) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - TfmStndAlneScr::kDesignHeight) / 2;
    // The window is created hidden and centred on the primary screen; Show makes it visible.
    // Passing this lets WindowProc reach the object while CreateWindowExA is still running.
    window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_APPWINDOW, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, left, top,
                              TfmStndAlneScr::kDesignWidth, TfmStndAlneScr::kDesignHeight, nullptr, nullptr, instance, this);
}

// An output window shares the main window's form, so input on it drives the same show. form_ and
// area_ are set in the initialiser list because messages can reach Handle before CreateWindowExA
// returns.
Win32ShowWindow::Win32ShowWindow(HINSTANCE instance, const std::string& title, const MonitorRect& area,
                                 TfmStndAlneScr* form)
    : form_(form), title_(title), instance_(instance), isOutput_(true), area_(area) {
    RegisterShowClass(instance, &Win32ShowWindow::WindowProc);
    window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, title.c_str(), WS_POPUP | WS_CLIPCHILDREN,
                              area.Left, area.Top, area.Width, area.Height, nullptr, nullptr, instance, this);
    // Shown without activation, so the window that has the keyboard keeps it.
    if (window_ != nullptr) ShowWindow(window_, SW_SHOWNOACTIVATE);
}

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) {
        const RECT& r = info.rcMonitor;
        // Positions are in virtual-screen coordinates and can be negative: a monitor left of the
        // primary one with edges -1920 and 0 gets Left -1920 and Width 1920.
        reinterpret_cast<std::vector<MonitorRect>*>(list)->push_back(
            {r.left, r.top, r.right - r.left, r.bottom - r.top, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    }
    // TRUE continues the enumeration, so a monitor whose details cannot be read is merely left
    // out.
    return TRUE;
}

}  // namespace

std::vector<MonitorRect> Win32ShowWindow::Monitors() {
    std::vector<MonitorRect> monitors;
    // An output reports no monitors and, below, opens no outputs, so windows nest one level deep.
    if (isOutput_) return monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

ShowView* Win32ShowWindow::OpenOutput(const MonitorRect& area) {
    if (isOutput_ || closed_) return nullptr;
    std::unique_ptr<Win32ShowWindow> output(new Win32ShowWindow(instance_, title_, area, form_));
    if (output->window_ == nullptr) return nullptr;
    outputs_.push_back(std::move(output));
    // The list keeps ownership and the caller gets a plain pointer. It stays valid while the list
    // grows, as only the unique_ptr moves, and ends with the main window.
    return outputs_.back().get();
}

Win32ShowWindow::~Win32ShowWindow() {
    // Outputs go first, while the main window still exists.
    outputs_.clear();
    if (window_ != nullptr) {
        // Detaching the object first sends the messages of DestroyWindow to DefWindowProcA instead
        // of a half-destroyed object.
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

LRESULT CALLBACK Win32ShowWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* self = static_cast<Win32ShowWindow*>(create->lpCreateParams);
        // window_ is set here already, because Handle uses it for messages that arrive before
        // CreateWindowExA has returned the handle.
        self->window_ = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32ShowWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Covers messages sent before WM_NCCREATE and those sent after the destructor has cleared the
    // pointer.
    if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT Win32ShowWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // After closing, form is null for every case below, so late messages no longer reach the show.
    TfmStndAlneScr* form = closed_ ? nullptr : form_;
    switch (message) {
        case WM_SIZE:
            if (form != nullptr) form->FormResize();
            return 0;
        case WM_MOUSEMOVE:
            // The coordinates are extracted as signed values, since they can be negative.
            if (form != nullptr) form->FormMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_XBUTTONDOWN:
            if (form != nullptr) form->FormMouseDown();
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (form != nullptr && !form->IsWindowed) {
                form->FormKeyDown();
                return 0;
            }
            break;  // windowed: keys keep their usual meaning (Alt+F4, the system menu)
        case WM_ACTIVATE:
            if (form != nullptr && LOWORD(wParam) != WA_INACTIVE) form->FormActivate();
            // DefWindowProcA still has to see the activation, as it gives the window the keyboard
            // focus.
            break;
        case WM_CLOSE:
            // The system's or the user's request to close goes through the close query.
            if (form != nullptr) {
                form->Close();
            } else if (!closed_) {
                // Without a form there is nobody to ask, so the window closes directly. A window
                // that is already closed ignores the request.
                CloseWindow();
            }
            return 0;
        case WM_PAINT: {
            // The window paints nothing but its black background; frames come from the loop.
            PAINTSTRUCT paint;
            // BeginPaint erases with the class's black brush and marks the area as valid; without
            // it Windows would keep sending WM_PAINT.
            BeginPaint(window_, &paint);
            EndPaint(window_, &paint);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}

void Win32ShowWindow::Show() {
    if (window_ == nullptr || closed_) return;
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    SetForegroundWindow(window_);
    SetFocus(window_);
}

void Win32ShowWindow::RunMessageLoop() {
    while (!quitSeen_) {
        ProcessMessages();
        if (quitSeen_) break;
        // The idle handler: while the show runs it reports Done = false and the loop goes on
        // without waiting; after a failed frame (Done stays true) it waits for the next message.
        bool done = true;
        if (form_ != nullptr && !closed_ && form_->IdleHandlerInstalled()) form_->AppIdle(done);
        // quitSeen_ is checked again because the idle handler may have pumped messages itself and
        // taken the quit message, after which a wait might never end.
        if (done && !quitSeen_) WaitMessage();
    }
}

void Win32ShowWindow::ApplyForm(bool windowed) {
    if (window_ == nullptr) return;
    if (windowed) {
        // An ordinary window: sizeable border and caption, not on top.
        SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
        // No border, no caption, off the taskbar, and covering the screen from the start, so that
        // a show whose start-up fails is still a plain black screen that input closes.
        SetWindowLongPtrA(window_, GWL_STYLE, WS_POPUP | WS_CLIPCHILDREN);
        SetWindowLongPtrA(window_, GWL_EXSTYLE, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
        // SWP_FRAMECHANGED makes Windows apply the styles set just above; without it the old
        // border could remain. The new style lacks WS_VISIBLE, so Show comes after this call.
        SetWindowPos(window_, HWND_TOPMOST, 0, 0, ScreenWidth(), ScreenHeight(), SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

int Win32ShowWindow::ClientWidth() {
    RECT r{};
    if (window_ != nullptr) GetClientRect(window_, &r);
    return r.right - r.left;
}

int Win32ShowWindow::ClientHeight() {
    RECT r{};
    if (window_ != nullptr) GetClientRect(window_, &r);
    return r.bottom - r.top;
}

// For an output the screen is its own monitor area, not the primary screen.
int Win32ShowWindow::ScreenWidth() { return isOutput_ ? area_.Width : GetSystemMetrics(SM_CXSCREEN); }
int Win32ShowWindow::ScreenHeight() { return isOutput_ ? area_.Height : GetSystemMetrics(SM_CYSCREEN); }

void Win32ShowWindow::SetBounds(int left, int top, int width, int height) {
    if (window_ == nullptr) return;
    // Negative sizes become zero: a width of -5 gives 0.
    SetWindowPos(window_, nullptr, left, top, width < 0 ? 0 : width, height < 0 ? 0 : height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32ShowWindow::Blit(const Bitmap32& frame, int x, int y) {
    if (window_ == nullptr || closed_) return;
    HDC dc = GetDC(window_);
    CopyToDC(dc, frame, x, y);
    ReleaseDC(window_, dc);
}

void Win32ShowWindow::SetCaption(const std::string& text) {
    if (window_ != nullptr) SetWindowTextA(window_, text.c_str());
}

// Windows keeps a display counter, not a flag, so each hiding call needs one showing call to undo
// it. The leading :: picks the system function over this method.
void Win32ShowWindow::ShowCursor(bool show) { ::ShowCursor(show ? TRUE : FALSE); }

void Win32ShowWindow::MakeTopmost() {
    if (window_ != nullptr) SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The outputs are raised after the main window, each through this same method with an empty
    // list of its own.
    for (const auto& output : outputs_) output->MakeTopmost();
}

void Win32ShowWindow::SetScreenSaverRunning(bool running) {
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running ? 1 : 0, nullptr, 0);
}

void Win32ShowWindow::ProcessMessages() {
    MSG message;
    while (!quitSeen_ && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // PeekMessageA removes the quit message, so quitSeen_ has to remember it for
            // RunMessageLoop and later calls.
            quitSeen_ = true;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void Win32ShowWindow::CloseWindow() {
    if (closed_) return;
    // Set before anything is hidden, so messages caused by hiding no longer reach the form and a
    // nested call returns at once.
    closed_ = true;
    for (const auto& output : outputs_) output->CloseWindow();
    // Only hidden here; the window itself is destroyed in the destructor.
    if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
    // Closing an output on its own must not end the program's message loop.
    if (!isOutput_) PostQuitMessage(0);
}

void Win32ShowWindow::ShowError(const std::string& text) {
    MessageBoxA(window_, text.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace calmora::win32
