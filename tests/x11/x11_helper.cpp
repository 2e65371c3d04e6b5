// What the X11 tests need besides the player: a window of their own to draw into, a window
// manager's request to close a window, a test tone, the peak level of recorded audio, a comparison
// of two screenshots inside and outside a rectangle, and the likeness of a screenshot's region to a
// reference picture.
#include <X11/Xlib.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Wav.h"
#include "support/ScreenshotDiff.h"

namespace {

// The handler does nothing but set this flag, since little else is allowed inside a signal
// handler. MakeWindow polls it and does the X cleanup in normal code.
volatile std::sig_atomic_t gStop = 0;
void OnStop(int) { gStop = 1; }

int Usage() {
    std::fprintf(stderr,
                 "usage: x11_helper window W H X Y          (prints the id, lives until SIGTERM)\n"
                 "       x11_helper close ID                 (asks the window to close, as a window manager does)\n"
                 "       x11_helper tone FILE PEAK SECONDS   (441 Hz sine, 44100 Hz mono 16-bit)\n"
                 "       x11_helper peak RAW SKIP_BYTES      (largest |sample| of signed 16-bit samples)\n"
                 "       x11_helper diff A.png B.png X0 Y0 X1 Y1  (changed pixels inside and outside)\n"
                 "       x11_helper like A.png AX AY REF.png W H   (mean channel difference of A's W x H region\n"
                 "                                                  at (AX, AY) and REF stretched to W x H)\n");
    // 2 marks a wrong command line, while a subcommand that fails to open its display or file
    // returns 1.
    return 2;
}

int MakeWindow(int w, int h, int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1;
    const int screen = DefaultScreen(display);
    ::Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(w),
                                          static_cast<unsigned>(h), 0, BlackPixel(display, screen),
                                          BlackPixel(display, screen));
    XMapWindow(display, window);
    // Waits until the server has handled the create and map requests, so the id printed next
    // already names a window that other clients can use.
    XSync(display, False);
    std::printf("%lu\n", window);
    // Stdout to a pipe is fully buffered and this process stays alive, so without the flush a
    // script reading the id would wait until exit.
    std::fflush(stdout);
    std::signal(SIGTERM, OnStop);
    std::signal(SIGINT, OnStop);
    while (gStop == 0) {
        // The events are read and dropped, just to keep the queue from growing. XPending does not
        // block, so the loop gets back to the stop flag about every 20 ms.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        usleep(20000);
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}

// The close button of a window manager: WM_DELETE_WINDOW, which the tests' Xvfb has nobody to send.
int CloseWindow(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 means the data is passed as longs: l[0] holds the protocol atom and l[1] the
    // timestamp.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window.
    // That client decides what to do, so a return of 0 does not mean the window has closed.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

int Tone(const std::string& file, int peak, double seconds) {
    const int rate = 44100;
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) {
        // At 44100 Hz a 441 Hz period is exactly 100 samples, so sample 25 hits the crest and the
        // largest value equals the requested peak. The peak must fit in 16 bits, at most 32767.
        samples[i] = static_cast<int16_t>(std::lround(peak * std::sin(2 * M_PI * 441.0 * static_cast<double>(i) / rate)));
    }
    const std::vector<uint8_t> wav = calmora::MakeWav16(samples, 1, rate);
    return calmora::WriteWholeFile(file, wav.data(), wav.size()) ? 0 : 1;
}

int Peak(const std::string& file, long skip) {
    std::vector<uint8_t> bytes;
    if (!calmora::ReadWholeFile(file, bytes)) return 1;
    int peak = 0;
    // A negative skip counts as 0 and an odd one is rounded down, 45 to 44, to stay on a sample
    // boundary. A lone last byte is ignored, and a file with no whole sample left gives 0.
    for (size_t i = static_cast<size_t>(std::max(0L, skip)) & ~size_t{1}; i + 1 < bytes.size(); i += 2) {
        // Low byte first: 0x00 0x80 becomes -32768. Widening to int lets abs return 32768, which
        // 16 bits could not hold.
        const int v = static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8);
        peak = std::max(peak, std::abs(v));
    }
    std::printf("%d\n", peak);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv, argv + argc);
    try {
        // The count includes the program name and the subcommand, so four arguments make 6.
        if (a.size() == 6 && a[1] == "window") return MakeWindow(std::stoi(a[2]), std::stoi(a[3]), std::stoi(a[4]), std::stoi(a[5]));
        // The id is read as decimal, the form the window subcommand prints. A hex id such as 0x1a
        // would stop at the x and give 0.
        if (a.size() == 3 && a[1] == "close") return CloseWindow(std::stoul(a[2]));
        if (a.size() == 5 && a[1] == "tone") return Tone(a[2], std::stoi(a[3]), std::stod(a[4]));
        if (a.size() == 4 && a[1] == "peak") return Peak(a[2], std::stol(a[3]));
        if (a.size() == 8 && a[1] == "like") {
            return calmora::test::PrintLikeness(a[2], std::stoi(a[3]), std::stoi(a[4]), a[5], std::stoi(a[6]), std::stoi(a[7]));
        }
        if (a.size() == 8 && a[1] == "diff") {
            return calmora::test::PrintChangedPixels(a[2], a[3], std::stoi(a[4]), std::stoi(a[5]), std::stoi(a[6]), std::stoi(a[7]));
        }
    } catch (const std::exception& e) {
        // std::stoi and its relatives throw on text that is no number or is out of range, which
        // ends here with 1 instead of the usage text.
        std::fprintf(stderr, "x11_helper: %s\n", e.what());
        return 1;
    }
    return Usage();
}
