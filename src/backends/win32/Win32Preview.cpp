#include "backends/win32/Win32Preview.h"

#include "backends/win32/Win32Dib.h"

namespace calmora::win32 {

void Win32PreviewTarget::ProcessMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // Wait a little for the host to show instead of spinning a core; a message of our own ends
    // the wait at once.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
}

int Win32PreviewTarget::Width() {
    RECT r{};
    GetWindowRect(host_, &r);
    return r.right - r.left;
}

int Win32PreviewTarget::Height() {
    RECT r{};
    GetWindowRect(host_, &r);
    return r.bottom - r.top;
}

void Win32PreviewTarget::Draw(const Bitmap32& picture) {
    HDC dc = GetDC(host_);
    if (dc == nullptr) return;
    // The picture arrives at the host's size; the stretched copy keeps it a plain pixel copy.
    StretchToDC(dc, picture, picture.Width(), picture.Height());
    GdiFlush();
    ReleaseDC(host_, dc);
}

}  // namespace calmora::win32
