// calmora-testhost.exe: the tests' helper on the Windows side, run under Wine.
//
//   preview SCR [--dead]   makes a visible window and runs "SCR /p HWND" as the display
//                          settings would; with --dead the handle names a window that no
//                          longer exists. Prints "exit=N elapsed_ms=N drawn=N" and ends with 0
//                          when SCR ended by itself with exit code 0 within 20 seconds.
//   windows                lists the visible top-level windows.
//   dump CAPTION           lists the window captioned CAPTION and every window inside it.
//   focus CAPTION          names the control that has the keyboard focus in that window.
//   wait CAPTION SECONDS   waits until a visible window with that caption exists.
//   gone CAPTION SECONDS   waits until no visible window with that caption exists.
//   close CAPTION          asks that window to close, as its close box would (WM_CLOSE).
//   released NAME SECONDS  waits until no semaphore of that name exists any more.
//
// Lines are "key=value" pairs separated by tabs, so the test scripts can pick fields with awk.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kHostColour = RGB(10, 200, 10);

std::string WindowText(HWND window) {
    char buffer[1024] = {};
    // WM_GETTEXT reaches controls of other processes (GetWindowText does not).
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000,
                        nullptr);
    std::string text(buffer);
    for (char& c : text) {
        if (c == '\r') c = '|';
        if (c == '\n') c = '|';
        if (c == '\t') c = ' ';
    }
    return text;
}

std::string ClassOf(HWND window) {
    char buffer[256] = {};
    GetClassNameA(window, buffer, sizeof buffer);
    return buffer;
}

void PrintWindow(HWND window, int depth) {
    RECT screen{};
    GetWindowRect(window, &screen);
    RECT client{};
    GetClientRect(window, &client);
    RECT relative = screen;
    HWND parent = GetParent(window);
    if (parent != nullptr && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0) {
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&relative), 2);
    }
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    const LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    std::printf("depth=%d\thwnd=%llu\tpid=%lu\tid=%d\tclass=%s\ttext=%s\tx=%ld\ty=%ld\tw=%ld\th=%ld\tsx=%ld\tsy=%ld"
                "\tcw=%ld\tch=%ld\tvisible=%d\tenabled=%d\ttabstop=%d\ttopmost=%d\tcaption=%d\tthickframe=%d",
                depth, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)), pid,
                static_cast<int>(GetDlgCtrlID(window)), ClassOf(window).c_str(), WindowText(window).c_str(),
                relative.left, relative.top, screen.right - screen.left, screen.bottom - screen.top, screen.left,
                screen.top, client.right, client.bottom, IsWindowVisible(window) ? 1 : 0,
                IsWindowEnabled(window) ? 1 : 0, (style & WS_TABSTOP) != 0 ? 1 : 0,
                (exStyle & WS_EX_TOPMOST) != 0 ? 1 : 0, (style & WS_CAPTION) == WS_CAPTION ? 1 : 0,
                (style & WS_THICKFRAME) != 0 ? 1 : 0);
    const std::string cls = ClassOf(window);
    if (cls == "Button") {
        std::printf("\tchecked=%d", static_cast<int>(SendMessageA(window, BM_GETCHECK, 0, 0)));
    }
    if (cls == TRACKBAR_CLASSA) {
        std::printf("\tpos=%d\tmin=%d\tmax=%d", static_cast<int>(SendMessageA(window, TBM_GETPOS, 0, 0)),
                    static_cast<int>(SendMessageA(window, TBM_GETRANGEMIN, 0, 0)),
                    static_cast<int>(SendMessageA(window, TBM_GETRANGEMAX, 0, 0)));
    }
    std::printf("\n");
}

void DumpTree(HWND window, int depth) {
    PrintWindow(window, depth);
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        DumpTree(child, depth + 1);
    }
}

struct FindData {
    std::string Caption;
    HWND Found = nullptr;
};

BOOL CALLBACK FindVisible(HWND window, LPARAM param) {
    auto* data = reinterpret_cast<FindData*>(param);
    if (IsWindowVisible(window) && WindowText(window) == data->Caption) {
        data->Found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindVisibleWindow(const std::string& caption) {
    FindData data{caption, nullptr};
    EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&data));
    return data.Found;
}

BOOL CALLBACK ListVisible(HWND window, LPARAM) {
    if (IsWindowVisible(window)) PrintWindow(window, 0);
    return TRUE;
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PAINT) {
        // Painted once in the host's colour; what the preview draws later is not painted over.
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        static bool painted = false;
        if (!painted) {
            RECT r{};
            GetClientRect(window, &r);
            HBRUSH brush = CreateSolidBrush(kHostColour);
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            painted = true;
        }
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Pixels of the host's client area that are not the host's own colour.
long CountForeignPixels(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    const int width = r.right;
    const int height = r.bottom;
    if (width <= 0 || height <= 0) return 0;
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    GdiFlush();
    long foreign = 0;
    const auto* pixels = static_cast<const uint32_t*>(bits);
    const uint32_t own = (GetRValue(kHostColour) << 16) | (GetGValue(kHostColour) << 8) | GetBValue(kHostColour);
    for (long i = 0; i < static_cast<long>(width) * height; ++i) {
        if ((pixels[i] & 0x00FFFFFFu) != own) ++foreign;
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    return foreign;
}

int Preview(const std::string& scr, bool dead) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "CalmoraTestHost";
    RegisterClassA(&wc);
    HWND host = CreateWindowExA(0, wc.lpszClassName, "Preview host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 240,
                                nullptr, nullptr, wc.hInstance, nullptr);
    UpdateWindow(host);
    HWND target = host;
    HWND gone = nullptr;
    if (dead) {
        gone = CreateWindowExA(0, wc.lpszClassName, "Gone", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               wc.hInstance, nullptr);
        DestroyWindow(gone);
        target = gone;
    }
    const std::string command = "\"" + scr + "\" /p " +
                                std::to_string(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(target)));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    const DWORD started = GetTickCount();
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("error=cannot start %s\n", command.c_str());
        return 3;
    }
    bool ended = false;
    while (!ended && GetTickCount() - started < 20000) {
        const DWORD r = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 100, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) {
            ended = true;
        } else {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
    }
    const DWORD elapsed = GetTickCount() - started;
    DWORD code = 259;
    if (!ended) {
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, 5000);
    } else {
        GetExitCodeProcess(process.hProcess, &code);
    }
    std::printf("exit=%lu\telapsed_ms=%lu\tended=%d\tdrawn=%ld\n", code, elapsed, ended ? 1 : 0,
                dead ? 0L : CountForeignPixels(host));
    std::fflush(stdout);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    DestroyWindow(host);
    return ended && code == 0 ? 0 : 1;
}

int WaitFor(const std::string& caption, double seconds, bool present) {
    const DWORD start = GetTickCount();
    for (;;) {
        const bool exists = FindVisibleWindow(caption) != nullptr;
        if (exists == present) return 0;
        if (GetTickCount() - start > static_cast<DWORD>(seconds * 1000)) return 1;
        Sleep(50);
    }
}

// A process's handles are closed by the Wine server after the process itself has gone, so a
// show started right after another has ended may still find the old one's semaphore.
int WaitReleased(const std::string& name, double seconds) {
    const DWORD start = GetTickCount();
    for (;;) {
        HANDLE semaphore = OpenSemaphoreA(SYNCHRONIZE, FALSE, name.c_str());
        if (semaphore == nullptr) return 0;
        CloseHandle(semaphore);
        if (GetTickCount() - start > static_cast<DWORD>(seconds * 1000)) return 1;
        Sleep(50);
    }
}

int Focus(const std::string& caption) {
    HWND window = FindVisibleWindow(caption);
    if (window == nullptr) return 1;
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) || info.hwndFocus == nullptr) {
        std::printf("focus=none\n");
        return 0;
    }
    PrintWindow(info.hwndFocus, 0);
    return 0;
}

}  // namespace

// One line per display monitor, as EnumDisplayMonitors reports it.
BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) {
        std::printf("left=%ld\ttop=%ld\tw=%ld\th=%ld\tprimary=%d\n", info.rcMonitor.left, info.rcMonitor.top,
                    info.rcMonitor.right - info.rcMonitor.left, info.rcMonitor.bottom - info.rcMonitor.top,
                    (info.dwFlags & MONITORINFOF_PRIMARY) != 0 ? 1 : 0);
    }
    return TRUE;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: calmora-testhost preview|windows|monitors|dump|focus|wait|gone|close|released ...\n");
        return 2;
    }
    const std::string command = argv[1];
    if (command == "preview" && argc >= 3) return Preview(argv[2], argc >= 4 && std::strcmp(argv[3], "--dead") == 0);
    if (command == "windows") {
        EnumWindows(ListVisible, 0);
        return 0;
    }
    if (command == "monitors") {
        EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 0);
        return 0;
    }
    if (command == "dump" && argc >= 3) {
        HWND window = FindVisibleWindow(argv[2]);
        if (window == nullptr) return 1;
        DumpTree(window, 0);
        return 0;
    }
    if (command == "focus" && argc >= 3) return Focus(argv[2]);
    if (command == "close" && argc >= 3) {
        HWND window = FindVisibleWindow(argv[2]);
        if (window == nullptr) return 1;
        PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    }
    if (command == "wait" && argc >= 4) return WaitFor(argv[2], std::atof(argv[3]), true);
    if (command == "gone" && argc >= 4) return WaitFor(argv[2], std::atof(argv[3]), false);
    if (command == "released" && argc >= 4) return WaitReleased(argv[2], std::atof(argv[3]));
    std::fprintf(stderr, "calmora-testhost: unknown command\n");
    return 2;
}
