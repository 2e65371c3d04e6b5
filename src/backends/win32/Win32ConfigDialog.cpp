#include "backends/win32/Win32ConfigDialog.h"

#include <commctrl.h>
#include <mmsystem.h>

#include <algorithm>
#include <vector>

#include "backends/win32/Win32Dpi.h"
#include "config/Settings.h"
#include "host/FConfig.h"

namespace calmora::win32 {
namespace {

// The command of the Reset tool button (the toolbar around it is ConfigItem::Reset).
constexpr int kResetCommand = 114;

// Windows 10's message (the headers declare it for Windows 10 builds only; this one runs on 7).
constexpr UINT kGetDpiScaledSize = 0x02E4;  // WM_GETDPISCALEDSIZE

constexpr UINT_PTR kAnimTimer = 1;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW;
// The track bar's thumb and the Reset button, at 96 DPI.
constexpr int kThumbLength = 15;
constexpr int kResetWidth = 56;
constexpr int kResetHeight = 19;
// A row of the Monitors drop-down's open list at 96 DPI.
constexpr int kDropDownRowHeight = 15;

COLORREF Grey(int n) { return n == kNoFill ? CLR_INVALID : RGB(n, n, n); }

int Id(ConfigItem item) { return static_cast<int>(item); }

// An in-memory dialog template without controls (they are made at their pixel positions when
// the dialog starts) and with the caption "Configuration".
std::vector<WORD> DialogTemplate() {
    std::vector<WORD> t;
    auto put32 = [&t](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    put32(kDialogStyle);
    put32(kDialogExStyle);
    t.push_back(0);                  // no controls
    for (int i = 0; i < 4; ++i) t.push_back(0);  // x, y, cx, cy: set when it starts
    t.push_back(0);                  // no menu
    t.push_back(0);                  // the standard dialog class
    for (char c : std::string(kConfigCaption)) t.push_back(static_cast<WORD>(c));
    t.push_back(0);
    return t;
}

HFONT Tahoma(int height, int weight) {
    return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Tahoma");
}

// The window's outer size for a client area of the layout's size at `dpi`.
SIZE WindowSize(UINT dpi) {
    RECT bounds{0, 0, ScaleToDpi(kConfigClientWidth, dpi), ScaleToDpi(kConfigClientHeight, dpi)};
    AdjustWindowRectForDpi(bounds, kDialogStyle, kDialogExStyle, dpi);
    return SIZE{bounds.right - bounds.left, bounds.bottom - bounds.top};
}

}  // namespace

Win32ConfigDialog::Win32ConfigDialog(HINSTANCE instance, const std::string& errorCaption)
    : instance_(instance), errorCaption_(errorCaption), background_(CreateSolidBrush(Grey(kConfigDialogGrey))) {
    RegisterControlClasses(instance);
}

Win32ConfigDialog::~Win32ConfigDialog() {
    // The window goes first: its controls use the fonts, which go after this body.
    if (dialog_ != nullptr) {
        SetWindowLongPtrA(dialog_, DWLP_USER, 0);
        DestroyWindow(dialog_);
    }
}

void Win32ConfigDialog::Run(TfmCOnfig& logic) {
    logic_ = &logic;
    const std::vector<WORD> dialogTemplate = DialogTemplate();
    dialog_ = CreateDialogIndirectParamA(instance_, reinterpret_cast<LPCDLGTEMPLATEA>(dialogTemplate.data()), nullptr,
                                         &Win32ConfigDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    if (dialog_ == nullptr) return;

    logic.FormShow();
    if (logic.TerminateRequested) {
        // The scene cannot be used: the program ends as soon as the start-up is over.
        logic.Close();
    } else if (!logic.IsClosed()) {
        ShowWindow(dialog_, SW_SHOW);
        SetForegroundWindow(dialog_);
        SetFocus(panel1_);
    }

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (dialog_ != nullptr && IsDialogMessageA(dialog_, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

INT_PTR CALLBACK Win32ConfigDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<Win32ConfigDialog*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        self->dialog_ = dialog;
        self->CreateControls();
        return FALSE;  // the focus is set when the dialog shows
    }
    auto* self = reinterpret_cast<Win32ConfigDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (self == nullptr) return FALSE;
    return self->Handle(message, wParam, lParam);
}

HWND Win32ConfigDialog::WindowOf(ConfigItem item) const {
    if (item == ConfigItem::Client) return dialog_;
    const auto found = controls_.find(item);
    return found != controls_.end() ? found->second : nullptr;
}

HWND Win32ConfigDialog::MakeControl(ConfigItem item, const char* cls, const char* text, DWORD style, DWORD exStyle) {
    const ControlPlace& place = PlaceOf(item);
    const RECT r = ScaledRect(place.Box, dpi_);
    HWND control = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, WindowOf(place.Parent),
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id(item))), GetModuleHandleA(nullptr),
                                   nullptr);
    if (control == nullptr) return nullptr;
    controls_[item] = control;
    HFONT font = item == ConfigItem::Title ? boldFont_.get() : font_.get();
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

HWND Win32ConfigDialog::MakePanel(ConfigItem item, bool focusable) {
    const ControlPlace& place = PlaceOf(item);
    const RECT r = ScaledRect(place.Box, dpi_);
    PanelStyle& style = panelStyles_[item];
    style.Background = Grey(GroundOf(item));
    HWND panel = CreatePanel(WindowOf(place.Parent), &style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             focusable, Id(item));
    if (panel != nullptr) controls_[item] = panel;
    return panel;
}

void Win32ConfigDialog::MakeFonts() {
    // Rounded toward zero, unlike the boxes (16 pixels at 150 %, not 17): the captions that just
    // fit their boxes at 96 DPI keep fitting the scaled boxes.
    const int height = kConfigFontHeight * static_cast<int>(dpi_) / static_cast<int>(kBaseDpi);
    font_.reset(Tahoma(height, FW_NORMAL));
    boldFont_.reset(Tahoma(height, FW_BOLD));
}

void Win32ConfigDialog::CreateControls() {
    // The dialog lays itself out at the DPI of the monitor it is on; it opens on the primary one,
    // where its template put it.
    TakeOverDialogScaling(dialog_);
    dpi_ = WindowDpi(dialog_);
    MakeFonts();

    // The client area, centred on the screen.
    const SIZE size = WindowSize(dpi_);
    SetWindowPos(dialog_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(dialog_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);

    // Among a window's children the order of creation is the Tab order: the panels first, then
    // the controls that take the focus in kConfigTabOrder, then the rest.
    panel1_ = MakePanel(ConfigItem::Panel1, true);
    MakePanel(ConfigItem::Panel4, false);
    MakePanel(ConfigItem::Panel2, false);
    const RECT imageBox = ScaledRect(PlaceOf(ConfigItem::PreviewImage).Box, dpi_);
    image_ = CreateImage(WindowOf(PlaceOf(ConfigItem::PreviewImage).Parent), imageBox.left, imageBox.top,
                         imageBox.right - imageBox.left, imageBox.bottom - imageBox.top, Id(ConfigItem::PreviewImage));
    controls_[ConfigItem::PreviewImage] = image_;

    title_ = MakeControl(ConfigItem::Title, "STATIC", CaptionOf(ConfigItem::Title), SS_LEFTNOWORDWRAP | SS_NOPREFIX,
                         WS_EX_TRANSPARENT);
    description_ = MakeControl(ConfigItem::Description, "STATIC", CaptionOf(ConfigItem::Description),
                               SS_LEFT | SS_NOPREFIX, WS_EX_TRANSPARENT);
    panelStyles_[ConfigItem::Panel1].TransparentChildren = {title_, description_};

    MakePanel(ConfigItem::Panel3, false);

    for (const ConfigItem item : kConfigTabOrder) {
        // WS_GROUP on each: the arrow keys do not wander between the controls.
        if (CheckAt(item) != nullptr) {
            MakeControl(item, "BUTTON", CaptionOf(item), BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP);
        } else if (item == ConfigItem::SpeedBar) {
            speed_ = MakeControl(ConfigItem::SpeedBar, TRACKBAR_CLASSA, "",
                                 TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS | TBS_FIXEDLENGTH | WS_TABSTOP | WS_GROUP);
            SendMessageA(speed_, TBM_SETRANGE, FALSE, MAKELPARAM(0, 20));
            SendMessageA(speed_, TBM_SETTICFREQ, 5, 0);
            SendMessageA(speed_, TBM_SETPOS, TRUE, 0);
        } else if (item == ConfigItem::Monitors) {
            // The drop-down lists the labels of its row of the settings table.
            monitors_ = MakeControl(item, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP);
            for (const char* label : SettingOf(ChoiceOf(ConfigChoice::Monitors).SettingKey).Choices) {
                SendMessageA(monitors_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
            }
        } else if (item == ConfigItem::Ok || item == ConfigItem::Cancel) {
            MakeControl(item, "BUTTON", CaptionOf(item), BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP);
        }
    }
    MakeControl(ConfigItem::MonitorsLabel, "STATIC", CaptionOf(ConfigItem::MonitorsLabel), SS_LEFT | SS_NOPREFIX);
    MakeControl(ConfigItem::SpeedLabel, "STATIC", CaptionOf(ConfigItem::SpeedLabel), SS_LEFT | SS_NOPREFIX);

    // "Reset" is a tool button: a one-button toolbar, which never takes the keyboard focus.
    HWND reset = MakeControl(ConfigItem::Reset, TOOLBARCLASSNAMEA, "",
                             TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER);
    SendMessageA(reset, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(reset, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
    SendMessageA(reset, TB_SETPADDING, 0, MAKELPARAM(0, 0));
    TBBUTTON button{};
    button.iBitmap = I_IMAGENONE;
    button.idCommand = kResetCommand;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = BTNS_BUTTON | BTNS_SHOWTEXT;
    button.iString = reinterpret_cast<INT_PTR>(CaptionOf(ConfigItem::Reset));
    SendMessageA(reset, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
    ScaleDetails();
}

void Win32ConfigDialog::ScaleDetails() {
    for (auto& [panel, style] : panelStyles_) {
        style.Shapes.clear();
        for (const LayoutShape& shape : kConfigShapes) {
            if (shape.Panel == panel) style.Shapes.push_back({ScaledRect(shape.Box, dpi_), Grey(shape.Brush), Grey(shape.Pen)});
        }
        // Whole pixels only: a frame one pixel wide up to 191 DPI, two from 192, and so on.
        style.PenWidth = std::max(1, static_cast<int>(dpi_ / kBaseDpi));
    }
    // At 96 DPI the layout is the form's, pixel for pixel (there "Speed" fills its box to the last
    // column of its ink); scaled, the label grows to its text, which scales a little wider.
    HWND speedLabel = WindowOf(ConfigItem::SpeedLabel);
    if (speedLabel != nullptr && dpi_ != kBaseDpi) GrowToText(speedLabel);
    if (speed_ != nullptr) SendMessageA(speed_, TBM_SETTHUMBLENGTH, static_cast<WPARAM>(ScaleToDpi(kThumbLength, dpi_)), 0);
    HWND reset = WindowOf(ConfigItem::Reset);
    if (reset != nullptr) {
        const int width = ScaleToDpi(kResetWidth, dpi_);
        SendMessageA(reset, TB_SETBUTTONSIZE, 0, MAKELPARAM(width, ScaleToDpi(kResetHeight, dpi_)));
        SendMessageA(reset, TB_SETBUTTONWIDTH, 0, MAKELPARAM(width, width));
    }
    if (monitors_ != nullptr) {
        // A drop-down list's window reaches down over its open list; its closed part is the box.
        const RECT r = ScaledRect(PlaceOf(ConfigItem::Monitors).Box, dpi_);
        const int box = r.bottom - r.top;
        const int list = ScaleToDpi(kDropDownRowHeight, dpi_) * static_cast<int>(SettingOf("Monitors").Choices.size()) + 4;
        SetWindowPos(monitors_, nullptr, 0, 0, r.right - r.left, box + list, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageA(monitors_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), std::max(1, box - 6));
        SendMessageA(monitors_, CB_SETITEMHEIGHT, 0, ScaleToDpi(kDropDownRowHeight, dpi_));
    }
    if (logic_ != nullptr && image_ != nullptr) {
        RECT client{};
        GetClientRect(image_, &client);
        logic_->SetPreviewSize(client.right, client.bottom);
    }
}

void Win32ConfigDialog::ChangeDpi(UINT dpi, const RECT& suggested) {
    dpi_ = dpi;
    // The old fonts go at the end, when no control uses them any more.
    const GdiHandle<HFONT> oldFont = std::move(font_);
    const GdiHandle<HFONT> oldBoldFont = std::move(boldFont_);
    MakeFonts();
    SendMessageA(dialog_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    for (const ControlPlace& place : kConfigControls) {
        HWND control = WindowOf(place.Item);
        if (control == nullptr) continue;
        const RECT r = ScaledRect(place.Box, dpi_);
        SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (panelStyles_.count(place.Item) == 0 && control != image_) {
            HFONT font = place.Item == ConfigItem::Title ? boldFont_.get() : font_.get();
            SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
    }
    ScaleDetails();
    // The window rect Windows suggests keeps the dialog under the pointer that moved it; its size
    // is the one WM_GETDPISCALEDSIZE gave.
    SetWindowPos(dialog_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(dialog_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

INT_PTR Win32ConfigDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool live = logic_ != nullptr && !logic_->IsClosed();
    switch (message) {
        case WM_CTLCOLORDLG:
            return reinterpret_cast<INT_PTR>(background_.get());
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            SetBkColor(reinterpret_cast<HDC>(wParam), Grey(kConfigDialogGrey));
            return reinterpret_cast<INT_PTR>(background_.get());
        case kGetDpiScaledSize: {
            // The size at the new DPI is the layout's, not the old size scaled: Windows then
            // suggests that size with WM_DPICHANGED.
            *reinterpret_cast<SIZE*>(lParam) = WindowSize(static_cast<UINT>(wParam));
            SetWindowLongPtrA(dialog_, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        case WM_DPICHANGED:
            ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return TRUE;
        case WM_COMMAND:
            if (live) OnCommand(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_HSCROLL:
            if (live && reinterpret_cast<HWND>(lParam) == speed_) {
                logic_->SetSpeedPosition(static_cast<int>(SendMessageA(speed_, TBM_GETPOS, 0, 0)));
            }
            return TRUE;
        case WM_TIMER:
            if (live && wParam == kAnimTimer) logic_->tmrAnimTimer();
            return TRUE;
        case WM_CLOSE:
            // The close box: closes without writing anything.
            if (live) {
                logic_->Close();
            } else {
                CloseWindow();
            }
            return TRUE;
        default:
            return FALSE;
    }
}

void Win32ConfigDialog::OnCommand(int id, int code) {
    const auto boxState = [](HWND control) { return SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED; };
    if (id == kResetCommand) {
        logic_->SpeedButton6Click();
        return;
    }
    if (id == Id(ConfigItem::Monitors)) {
        if (code == CBN_SELCHANGE) {
            const auto index = static_cast<int>(SendMessageA(monitors_, CB_GETCURSEL, 0, 0));
            if (index >= 0) logic_->SetChoice(ConfigChoice::Monitors, SettingOf("Monitors").Min + index);
        }
        return;
    }
    if (code != BN_CLICKED) return;
    if (const CheckControl* check = CheckAt(static_cast<ConfigItem>(id))) {
        logic_->SetChecked(check->Check, boxState(WindowOf(check->Item)));
        return;
    }
    switch (static_cast<ConfigItem>(id)) {
        case ConfigItem::Ok:
            logic_->MyButton21Click();
            break;
        case ConfigItem::Cancel:
            logic_->btnCancelClick();
            break;
        default:
            break;  // IDOK / IDCANCEL from Enter and Esc: the form has no default or cancel button
    }
}

HWND Win32ConfigDialog::CheckBox(ConfigCheck box) const { return WindowOf(CheckOf(box).Item); }

void Win32ConfigDialog::SetSpeedPosition(int position) {
    if (speed_ != nullptr) SendMessageA(speed_, TBM_SETPOS, TRUE, position);
}

void Win32ConfigDialog::SetChecked(ConfigCheck box, bool checked) {
    HWND control = CheckBox(box);
    if (control != nullptr) SendMessageA(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Win32ConfigDialog::SetEnabled(ConfigCheck box, bool enabled) {
    HWND control = CheckBox(box);
    if (control != nullptr) EnableWindow(control, enabled ? TRUE : FALSE);
}

void Win32ConfigDialog::SetChoice(ConfigChoice choice, int value) {
    HWND list = WindowOf(ChoiceOf(choice).Item);
    if (list != nullptr) SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(value - SettingOf(ChoiceOf(choice).SettingKey).Min), 0);
}

void Win32ConfigDialog::SetLabel(ConfigLabel label, const std::string& text) {
    HWND control = label == ConfigLabel::Title ? title_ : description_;
    if (control == nullptr) return;
    SetWindowTextA(control, text.c_str());
    // A transparent label has no background to wipe its old text: repaint the panel beneath it.
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, panel1_, reinterpret_cast<POINT*>(&r), 2);
    RedrawWindow(panel1_, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Win32ConfigDialog::SetPreviewImage(const Bitmap32& image) {
    if (image_ != nullptr) SetImage(image_, image);
}

void Win32ConfigDialog::SetTimer(bool on) {
    if (dialog_ == nullptr) return;
    if (on) {
        ::SetTimer(dialog_, kAnimTimer, 1, nullptr);
    } else if (timerOn_) {
        KillTimer(dialog_, kAnimTimer);
    }
    timerOn_ = on;
}

void Win32ConfigDialog::FocusPanel() {
    if (panel1_ != nullptr) SetFocus(panel1_);
}

void Win32ConfigDialog::CloseWindow() {
    if (dialog_ == nullptr) return;
    SetTimer(false);
    HWND dialog = dialog_;
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
    dialog_ = nullptr;
    panel1_ = image_ = title_ = description_ = speed_ = monitors_ = nullptr;
    controls_.clear();
    DestroyWindow(dialog);
    PostQuitMessage(0);
}

void Win32ConfigDialog::ShowError(const std::string& text) {
    MessageBoxA(dialog_, text.c_str(), errorCaption_.c_str(), MB_OK | MB_ICONERROR);
}

void Win32ConfigDialog::PlayWaveLooping(const std::string& path) {
    sndPlaySoundA(path.c_str(), SND_ASYNC | SND_NODEFAULT | SND_LOOP);
}

void Win32ConfigDialog::StopWave() { sndPlaySoundA(nullptr, SND_ASYNC | SND_NODEFAULT); }

}  // namespace calmora::win32
