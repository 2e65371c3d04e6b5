// What the show window's logic (TfmStndAlneScr) needs of the window it runs in. The Win32 and SDL
// backends implement it; the tests use a recording fake. Texts are the scene's bytes
// (Windows-1252); a backend converts them for its toolkit.
#pragma once
#include <string>
#include <vector>

#include "platform/Bitmap32.h"

namespace calmora {

// A monitor's rectangle on the virtual screen, in pixels (the primary monitor's top-left corner is
// (0, 0); others may lie left of or above it).
struct MonitorRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Primary = false;
};

class ShowView {
public:
    virtual ~ShowView() = default;

    // Fixes the window's form before it is shown: windowed is an ordinary sizeable window with a
    // caption; full screen is borderless and stays on top.
    virtual void ApplyForm(bool windowed) = 0;

    // The client area's size; it reflects SetBounds as soon as SetBounds returns.
    virtual int ClientWidth() = 0;
    virtual int ClientHeight() = 0;
    // The primary display in pixels (for a show drawn into a foreign window: that window's size).
    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;
    // Outer bounds of the window, border and caption included. The backend reports the resulting
    // client size change through TfmStndAlneScr::FormResize (straight away or later).
    virtual void SetBounds(int left, int top, int width, int height) = 0;

    // Copies `frame` one-to-one onto the client area with its top-left corner at (x, y), clipped.
    // What the frame does not cover shows the window's black background.
    virtual void Blit(const Bitmap32& frame, int x, int y) = 0;
    // Like Blit, for a frame of the same size at the same place as the one before, which differs
    // from it only in rows firstRow..lastRow (inclusive; none when firstRow > lastRow). A backend
    // may copy just those rows (the water of a scene without weather); this default copies all.
    virtual void BlitRows(const Bitmap32& frame, int x, int y, int firstRow, int lastRow) {
        (void)firstRow;
        (void)lastRow;
        Blit(frame, x, y);
    }
    // Memory in which the window keeps what it shows, for a frame of this size at (x, y): a row
    // pointer for each frame row, each with room for the frame's width, holding what the frame
    // showed when last handed over (a backend fills it from `frame` when the memory is new).
    // What is written there is shown by the next BlitRows of the same frame at the same place,
    // which then need not copy those rows. nullptr, the default: frames are handed over by
    // Blit and BlitRows only.
    virtual uint32_t* const* FrameMemory(const Bitmap32& frame, int x, int y) {
        (void)frame;
        (void)x;
        (void)y;
        return nullptr;
    }
    virtual void SetCaption(const std::string& text) = 0;
    // Whether the view takes a frame now. A view whose system paces its drawing (a compositor's
    // frame callbacks, withheld while nobody can see it) says no until the next is due; its engine
    // then is not stepped, so an unseen output costs nothing. The default: always.
    virtual bool FrameWanted() { return true; }

    // The monitors a full-screen show covers, primary first. Empty, the default: the screen
    // alone (ScreenWidth x ScreenHeight at (0, 0)), as for a show in a foreign window.
    virtual std::vector<MonitorRect> Monitors() { return {}; }
    // One more borderless, topmost window over `area` (virtual-screen pixels), for the output of
    // another monitor; nullptr, the default, when there is none. The view owns it, closes it with
    // its own CloseWindow, and sends its input to the same form. Its ScreenWidth and ScreenHeight
    // are the area's size.
    virtual ShowView* OpenOutput(const MonitorRect& area) {
        (void)area;
        return nullptr;
    }

    // Shows or hides the mouse pointer over the window (calls are balanced by the logic).
    virtual void ShowCursor(bool show) = 0;
    // Full screen: makes the window topmost and hides the application's taskbar button.
    virtual void MakeTopmost() = 0;
    // Tells the system that a screensaver runs (only called on the platform family with id 1).
    virtual void SetScreenSaverRunning(bool running) = 0;

    // Handles the window messages that wait, calling the form's handlers as usual (input may close
    // the window meanwhile). Never runs the idle handler.
    virtual void ProcessMessages() = 0;
    // The window has been closed by the logic (FormClose has run): take it off the screen and end
    // the message loop once the running handler returns.
    virtual void CloseWindow() = 0;
    // An error message box with an OK button; returns when the user has closed it.
    virtual void ShowError(const std::string& text) = 0;
};

}  // namespace calmora
