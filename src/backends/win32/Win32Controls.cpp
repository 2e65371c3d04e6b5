/*
 * Two window procedures keep their state behind GWLP_USERDATA. A panel borrows the caller's
 * PanelStyle, handed over as the creation parameter, and reads it afresh at each paint, so a
 * changed style shows once the panel is invalidated. An image owns an ImageData from WM_NCCREATE
 * to WM_NCDESTROY; SetImage copies a bitmap into it and draws straight away, and WM_PAINT redraws
 * from that copy. RegisterControlClasses has to run before either create function, with the
 * executable's module handle, because the windows are created under that handle.
 */
#include "backends/win32/Win32Controls.h"

#include <algorithm>
#include <memory>

#include "backends/win32/GdiHandle.h"
#include "backends/win32/Win32Dib.h"

namespace calmora::win32 {
namespace {

constexpr char kPanelClass[] = "CalmoraPanel";
constexpr char kImageClass[] = "CalmoraImage";

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Rectangle draws frame and inside in one call with the selected pen and brush. It leaves out the
// right and bottom edges, so bounds from 10 to 20 cover the pixels 10 to 19.
void DrawShape(HDC dc, const ShapeRect& shape, int penWidth) {
    // A wider pen stays inside the bounds, as the one-pixel pen does.
    const GdiHandle<HPEN> pen(CreatePen(penWidth > 1 ? PS_INSIDEFRAME : PS_SOLID, penWidth, shape.Pen));
    const GdiHandle<HBRUSH> brush(shape.Brush == CLR_INVALID ? nullptr : CreateSolidBrush(shape.Brush));
    HGDIOBJ oldPen = SelectObject(dc, pen.get());
    // NULL_BRUSH leaves the inside untouched, so whatever was drawn earlier stays visible within
    // the frame.
    HGDIOBJ oldBrush = SelectObject(dc, brush ? static_cast<HGDIOBJ>(brush.get()) : GetStockObject(NULL_BRUSH));
    Rectangle(dc, shape.Bounds.left, shape.Bounds.top, shape.Bounds.right, shape.Bounds.bottom);
    // The old objects go back before pen and brush go out of scope, since GDI does not delete an
    // object that is still selected into a DC.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

// The picture one-to-one when it has the image's size, else stretched to fill it.
void ShowPicture(HDC dc, HWND image, const Bitmap32& picture) {
    RECT client{};
    GetClientRect(image, &client);
    // A client rectangle starts at (0, 0), so right and bottom are its width and height.
    if (picture.Width() == client.right && picture.Height() == client.bottom) {
        CopyToDC(dc, picture, 0, 0);
    } else {
        StretchToDC(dc, picture, client.right, client.bottom);
    }
}

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive before WM_NCCREATE has stored the pointer, so each use below
    // checks it.
    auto* style = reinterpret_cast<PanelStyle*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
        case WM_NCCREATE: {
            auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
            break;
        }
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT fills everything
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            if (style != nullptr) {
                RECT client{};
                GetClientRect(window, &client);
                // The background goes first and the shapes follow in vector order, so a later
                // shape covers an earlier one where they overlap.
                FillSolid(dc, client, style->Background);
                for (const ShapeRect& shape : style->Shapes) DrawShape(dc, shape, style->PenWidth);
            }
            EndPaint(window, &paint);
            return 0;
        }
        // Windows asks the parent how to colour a static or button child: wParam is the child's
        // DC, lParam its window, and the returned brush fills its background.
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            if (style != nullptr && std::find(style->TransparentChildren.begin(), style->TransparentChildren.end(),
                                              reinterpret_cast<HWND>(lParam)) != style->TransparentChildren.end()) {
                // A transparent label: its text over whatever the panel drew beneath it.
                SetBkMode(dc, TRANSPARENT);
                return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
            }
            // Other children stand on the panel's own colour.
            const COLORREF colour = style != nullptr ? style->Background : GetSysColor(COLOR_BTNFACE);
            SetBkColor(dc, colour);
            // The stock DC_BRUSH takes its colour from the DC, so no brush has to be created, kept
            // or deleted for a panel's colour.
            SetDCBrushColor(dc, colour);
            return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
        }
        case WM_COMMAND:
        case WM_HSCROLL:
        case WM_NOTIFY:
            // The panel sits between its children and the dialog. The root window's answer is
            // handed back, since the sender of a WM_NOTIFY may act on it.
            return SendMessageA(GetAncestor(window, GA_ROOT), message, wParam, lParam);
        case WM_LBUTTONDOWN:
            // A click on a focusable panel takes the focus, as the panel would.
            if ((GetWindowLongA(window, GWL_STYLE) & WS_TABSTOP) != 0) SetFocus(window);
            return 0;
        case WM_GETDLGCODE:
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

struct ImageData {
    Bitmap32 Picture;
};

LRESULT CALLBACK ImageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* data = reinterpret_cast<ImageData*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
        case WM_NCCREATE:
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new ImageData));
            break;
        case WM_NCDESTROY:
            delete data;
            // Cleared so that a later message finds null instead of the deleted data.
            SetWindowLongPtrA(window, GWLP_USERDATA, 0);
            break;
        case WM_ERASEBKGND:
            // WM_PAINT covers the whole client area, so erasing first would only add flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            RECT client{};
            GetClientRect(window, &client);
            if (data == nullptr || data->Picture.Empty()) {
                FillSolid(dc, client, RGB(255, 255, 255));
            } else {
                ShowPicture(dc, window, data->Picture);
            }
            EndPaint(window, &paint);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void RegisterControlClasses(HINSTANCE instance) {
    auto registerClass = [instance](const char* name, WNDPROC proc) {
        WNDCLASSEXA wc{};
        // A class that is already registered is left as it is, so a repeated call changes nothing.
        if (GetClassInfoExA(instance, name, &wc)) return;
        // Starting from zero leaves hbrBackground null, which suits both classes because their
        // procedures answer WM_ERASEBKGND themselves.
        wc = WNDCLASSEXA{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = proc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = name;
        RegisterClassExA(&wc);
    };
    registerClass(kPanelClass, PanelProc);
    registerClass(kImageClass, ImageProc);
}

HWND CreatePanel(HWND parent, PanelStyle* style, int x, int y, int width, int height, bool focusable, int id) {
    DWORD windowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    // A focusable panel is a stop of the Tab key itself; any other is a container the Tab key
    // walks into (CONTROLPARENT), which the dialog manager never focuses.
    DWORD exStyle = WS_EX_CONTROLPARENT;
    if (focusable) {
        windowStyle |= WS_TABSTOP;
        exStyle = 0;
    }
    // For a child window the menu argument carries the control id, and style reaches WM_NCCREATE
    // as lpCreateParams.
    return CreateWindowExA(exStyle, kPanelClass, "", windowStyle, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), style);
}

HWND CreateImage(HWND parent, int x, int y, int width, int height, int id) {
    return CreateWindowExA(0, kImageClass, "", WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
}

void SetImage(HWND image, const Bitmap32& bitmap) {
    auto* data = reinterpret_cast<ImageData*>(GetWindowLongPtrA(image, GWLP_USERDATA));
    if (data == nullptr) return;
    // The control keeps its own copy, so later repaints do not depend on the caller's bitmap.
    data->Picture.Assign(bitmap);
    // Shown at once: the preview's timer handler sleeps on this thread, so a deferred paint
    // could lag a frame behind.
    HDC dc = GetDC(image);
    ShowPicture(dc, image, data->Picture);
    ReleaseDC(image, dc);
    // The new picture is already on the screen, so a pending WM_PAINT would only draw it a second
    // time.
    ValidateRect(image, nullptr);
}

void GrowToText(HWND label) {
    char text[256] = {};
    const int length = GetWindowTextA(label, text, sizeof text);
    HDC dc = GetDC(label);
    if (dc == nullptr) return;
    // The text has to be measured in the label's own font, as a fresh DC holds the system font. A
    // label without a font answers null; selecting that fails and the system font stays, which is
    // the one such a label uses.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0)));
    SIZE extent{};
    const BOOL measured = GetTextExtentPoint32A(dc, text, length, &extent);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    RECT box{};
    GetClientRect(label, &box);
    if (measured && extent.cx > box.right) {
        // Only the width changes. A client size is used as the window size, which is the same
        // thing for a label without a border.
        SetWindowPos(label, nullptr, 0, 0, extent.cx, box.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace calmora::win32
