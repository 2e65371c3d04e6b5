#include "backends/win32/Win32ConfigDialog.h"

#include <commctrl.h>
#include <mmsystem.h>

#include <vector>

#include "host/FConfig.h"

namespace calmora::win32 {
namespace {

// Control ids; they also let tests find the controls.
enum : int {
    kPanel1 = 100,
    kPanel4 = 101,
    kPanel2 = 102,
    kImgPreview = 103,
    kLblTitle = 104,
    kLblDesc = 105,
    kPanel3 = 110,
    kLabel5 = 111,
    kTbSpeed = 112,
    kSpeedButton1 = 113,
    kResetCommand = 114,
    kCbStretch = 115,
    kCbProportional = 116,
    kCbSound = 117,
    kCheckBox1 = 118,
    kOk = 120,
    kButton1 = 121,
};

constexpr UINT_PTR kAnimTimer = 1;
constexpr int kClientWidth = 397;
constexpr int kClientHeight = 322;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW;

COLORREF Grey(int n) { return RGB(n, n, n); }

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
    for (char c : std::string("Configuration")) t.push_back(static_cast<WORD>(c));
    t.push_back(0);
    return t;
}

HWND MakeControl(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int width, int height,
                 int id, HFONT font, DWORD exStyle = 0) {
    HWND control = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    if (control != nullptr && font != nullptr) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

}  // namespace

Win32ConfigDialog::Win32ConfigDialog(HINSTANCE instance, const std::string& errorCaption)
    : instance_(instance), errorCaption_(errorCaption) {
    RegisterControlClasses(instance);
    font_ = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Tahoma");
    boldFont_ = CreateFontA(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Tahoma");
    background_ = CreateSolidBrush(Grey(240));
}

Win32ConfigDialog::~Win32ConfigDialog() {
    if (dialog_ != nullptr) {
        SetWindowLongPtrA(dialog_, DWLP_USER, 0);
        DestroyWindow(dialog_);
    }
    DeleteObject(font_);
    DeleteObject(boldFont_);
    DeleteObject(background_);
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

void Win32ConfigDialog::CreateControls() {
    // Client area 397 x 322, centred on the screen.
    RECT bounds{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&bounds, kDialogStyle, FALSE, kDialogExStyle);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    SetWindowPos(dialog_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                 width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(dialog_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);

    // The order of creation is the Tab order: Panel1, then inside Panel3 Stretch, Auto Preview,
    // Sound, Proportional, the speed track bar, then OK and Cancel.
    panel1Style_.Background = Grey(240);
    panel1Style_.Shapes = {
        {Rect(0, 0, 280, 306), Grey(240), Grey(240)},    // Shape4
        {Rect(10, 7, 259, 197), Grey(232), Grey(224)},   // Shadow2
        {Rect(11, 9, 257, 194), Grey(232), Grey(208)},   // Shadow1
        {Rect(8, 210, 259, 17), Grey(255), Grey(208)},   // Shape2, the title's frame
        {Rect(8, 231, 259, 65), Grey(255), Grey(208)},   // Shape3, the description's frame
    };
    panel1_ = CreatePanel(dialog_, &panel1Style_, 9, 11, 280, 306, true, kPanel1);

    panel4Style_.Background = Grey(248);
    panel4Style_.Shapes = {{Rect(0, 0, 259, 195), Grey(248), RGB(192, 192, 192)}};  // Shape6
    HWND panel4 = CreatePanel(panel1_, &panel4Style_, 8, 7, 259, 195, false, kPanel4);
    panel2Style_.Background = Grey(255);
    HWND panel2 = CreatePanel(panel4, &panel2Style_, 8, 8, TfmCOnfig::kPreviewWidth, TfmCOnfig::kPreviewHeight, false, kPanel2);
    image_ = CreateImage(panel2, 0, 0, TfmCOnfig::kPreviewWidth, TfmCOnfig::kPreviewHeight, kImgPreview);

    title_ = MakeControl(panel1_, "STATIC", "Title", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 11, 212, 257, 13, kLblTitle,
                         boldFont_, WS_EX_TRANSPARENT);
    description_ = MakeControl(panel1_, "STATIC", "Description", SS_LEFT | SS_NOPREFIX, 12, 233, 251, 54, kLblDesc, font_,
                               WS_EX_TRANSPARENT);
    panel1Style_.TransparentChildren = {title_, description_};

    panel3Style_.Background = Grey(255);
    panel3Style_.Shapes = {
        {Rect(0, 0, 99, 175), Grey(255), Grey(208)},  // Shape5
        {Rect(5, 142, 89, 1), Grey(255), Grey(208)},  // Shape7, the separator line
    };
    HWND panel3 = CreatePanel(dialog_, &panel3Style_, 289, 19, 99, 175, false, kPanel3);

    // WS_GROUP on each: the arrow keys do not wander between the boxes.
    const DWORD box = BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP;
    stretch_ = MakeControl(panel3, "BUTTON", "Stretch", box, 7, 80, 62, 17, kCbStretch, font_);
    autoPreview_ = MakeControl(panel3, "BUTTON", "Auto Preview", box, 7, 150, 89, 17, kCheckBox1, font_);
    sound_ = MakeControl(panel3, "BUTTON", "Sound", box, 7, 117, 77, 17, kCbSound, font_);
    proportional_ = MakeControl(panel3, "BUTTON", "Proportional", box, 7, 98, 77, 17, kCbProportional, font_);
    speed_ = MakeControl(panel3, TRACKBAR_CLASSA, "", TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS | TBS_FIXEDLENGTH | WS_TABSTOP | WS_GROUP,
                         5, 25, 88, 20, kTbSpeed, font_);
    SendMessageA(speed_, TBM_SETRANGE, FALSE, MAKELPARAM(0, 20));
    SendMessageA(speed_, TBM_SETTICFREQ, 5, 0);
    SendMessageA(speed_, TBM_SETTHUMBLENGTH, 15, 0);
    SendMessageA(speed_, TBM_SETPOS, TRUE, 0);

    MakeControl(panel3, "STATIC", "Speed", SS_LEFT | SS_NOPREFIX, 33, 6, 30, 13, kLabel5, font_);

    // "Reset" is a tool button: a one-button toolbar, which never takes the keyboard focus.
    HWND reset = MakeControl(panel3, TOOLBARCLASSNAMEA, "",
                             TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 23, 51, 56, 19,
                             kSpeedButton1, font_);
    SendMessageA(reset, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(reset, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
    SendMessageA(reset, TB_SETPADDING, 0, MAKELPARAM(0, 0));
    TBBUTTON button{};
    button.iBitmap = I_IMAGENONE;
    button.idCommand = kResetCommand;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = BTNS_BUTTON | BTNS_SHOWTEXT;
    button.iString = reinterpret_cast<INT_PTR>("Reset");
    SendMessageA(reset, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
    SendMessageA(reset, TB_SETBUTTONSIZE, 0, MAKELPARAM(56, 19));
    SendMessageA(reset, TB_SETBUTTONWIDTH, 0, MAKELPARAM(56, 56));

    MakeControl(dialog_, "BUTTON", "OK", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 300, 250, 75, 25, kOk, font_);
    MakeControl(dialog_, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 300, 280, 75, 25, kButton1, font_);
}

INT_PTR Win32ConfigDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool live = logic_ != nullptr && !logic_->IsClosed();
    switch (message) {
        case WM_CTLCOLORDLG:
            return reinterpret_cast<INT_PTR>(background_);
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            SetBkColor(reinterpret_cast<HDC>(wParam), Grey(240));
            return reinterpret_cast<INT_PTR>(background_);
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
    switch (id) {
        case kCbStretch:
            if (code == BN_CLICKED) logic_->SetChecked(ConfigCheck::Stretch, boxState(stretch_));
            break;
        case kCbProportional:
            if (code == BN_CLICKED) logic_->SetChecked(ConfigCheck::Proportional, boxState(proportional_));
            break;
        case kCbSound:
            if (code == BN_CLICKED) logic_->SetChecked(ConfigCheck::Sound, boxState(sound_));
            break;
        case kCheckBox1:
            if (code == BN_CLICKED) logic_->SetChecked(ConfigCheck::AutoPreview, boxState(autoPreview_));
            break;
        case kResetCommand:
            logic_->SpeedButton6Click();
            break;
        case kOk:
            if (code == BN_CLICKED) logic_->MyButton21Click();
            break;
        case kButton1:
            if (code == BN_CLICKED) logic_->btnCancelClick();
            break;
        default:
            break;  // IDOK / IDCANCEL from Enter and Esc: the form has no default or cancel button
    }
}

HWND Win32ConfigDialog::CheckBox(ConfigCheck box) const {
    switch (box) {
        case ConfigCheck::Stretch: return stretch_;
        case ConfigCheck::Proportional: return proportional_;
        case ConfigCheck::Sound: return sound_;
        case ConfigCheck::AutoPreview: return autoPreview_;
    }
    return nullptr;
}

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
    panel1_ = image_ = title_ = description_ = speed_ = stretch_ = proportional_ = sound_ = autoPreview_ = nullptr;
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
