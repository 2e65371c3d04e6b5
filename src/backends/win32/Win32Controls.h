// The plain controls the configuration dialog is built from, where Windows has no ready one: a
// panel that fills itself and draws rectangle shapes (and can take the keyboard focus), and an
// image that shows one of our bitmaps.
#pragma once
#include <windows.h>

#include <vector>

#include "platform/Bitmap32.h"

namespace calmora::win32 {

// A rectangle shape: a pen frame around a filled inside, like GDI's Rectangle.
struct ShapeRect {
    RECT Bounds;  // left, top, right, bottom in the panel's client coordinates
    COLORREF Brush;  // CLR_INVALID: the inside is not filled
    COLORREF Pen;
};

struct PanelStyle {
    COLORREF Background = RGB(240, 240, 240);
    std::vector<ShapeRect> Shapes;
    int PenWidth = 1;  // the frames' width in pixels, drawn inside the bounds
    // Labels whose text is drawn over the panel's drawing without a background of their own. The
    // panel does not clip its children, so it paints beneath them first.
    std::vector<HWND> TransparentChildren;
};

// Registers the window classes (once per process).
void RegisterControlClasses(HINSTANCE instance);

// A panel at (x, y, width, height) in `parent`. `style` must outlive the window. Notifications of
// its children (WM_COMMAND, WM_HSCROLL, WM_NOTIFY) go on to the top-level window. A focusable
// panel takes the keyboard focus itself and must hold no focusable control.
HWND CreatePanel(HWND parent, PanelStyle* style, int x, int y, int width, int height, bool focusable, int id);

// An image control that shows a copy of a bitmap, stretched to fill it when the sizes differ.
HWND CreateImage(HWND parent, int x, int y, int width, int height, int id);
void SetImage(HWND image, const Bitmap32& bitmap);

// Widens a one-line label to the width of its text in its font when the text is wider, keeping its
// left edge, as a label sized by its text does. A text that fits its box at 96 DPI may not fit the
// box scaled: a font's widths do not grow exactly with its height.
void GrowToText(HWND label);

// `left, top, width, height` in the form the dialog table gives positions.
inline RECT Rect(int left, int top, int width, int height) { return RECT{left, top, left + width, top + height}; }

}  // namespace calmora::win32
