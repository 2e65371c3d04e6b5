// The process entry of the screensaver: reads the switch, picks the run mode by the switch and
// the program's own extension, takes the single-instance guard, and runs exactly one mode through
// an abstract application that the Win32 and Linux backends provide.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Bitmap32.h"

namespace calmora {

class SingleInstance;

enum class RunMode {
    None,            // nothing; the program ends
    ChangePassword,  // the system's password provider, no window of ours
    Preview,         // the still picture drawn once into the host's window
    ShowFullScreen,  // the show window, full screen
    ShowWindowed,    // the show window as an ordinary window
    Configure,       // the configuration dialog
};

// The first argument upper-cased and cut to two characters ("/s:123" -> "/S"); empty when absent.
std::string ReadRunSwitch(const std::vector<std::string>& args);
// The second argument upper-cased; empty when absent.
std::string ReadHandleArgument(const std::vector<std::string>& args);
// The upper-cased extension of a path's last component, with its dot (".SCR"); empty when none.
std::string UpperExtension(const std::string& path);
// The mode table: a pure function of the run switch and the program's own extension.
RunMode ModeFor(const std::string& runSwitch, const std::string& extension);
// Strict decimal conversion of a window handle argument (an optional sign, digits, nothing else,
// within 64 bits); false when it is not such a number.
bool ParseDecimalHandle(const std::string& text, int64_t& handle);

// What a backend supplies to run the modes.
class ScreenSaverApp {
public:
    virtual ~ScreenSaverApp() = default;
    virtual SingleInstance& Guard() = 0;
    // Calls the password provider with "SCRSAVE" and `parent` as the parent window.
    virtual void ChangePassword(int64_t parent) = 0;
    // Draws the still preview into the host window `host` (see DrawPreview) and returns.
    virtual void RunPreview(int64_t host) = 0;
    // Sets the application title, creates the show window and runs the message loop until it
    // closes. `windowed` is the form the show window takes (its FormCreate decides the same).
    virtual void RunShow(bool windowed) = 0;
    // Creates the configuration dialog and runs the message loop until it closes.
    virtual void RunConfigure() = 0;
    // An argument that should be a window handle is none: the conversion error is reported here.
    virtual void ReportBadHandle(const std::string& text) = 0;
};

// The application title of the show mode.
constexpr char kApplicationTitle[] = "Calmora Screensaver";

// Runs the program for `args` (args[0] is the program's own path). Returns the exit code: 0 for
// every mode that ends normally, 1 when a handle argument is not a number.
int StandAloneScr(const std::vector<std::string>& args, ScreenSaverApp& app);

// The host window of the still preview.
class PreviewTarget {
public:
    virtual ~PreviewTarget() = default;
    // False once the handle names no window (it was destroyed, or never existed).
    virtual bool Exists() = 0;
    virtual bool IsVisible() = 0;
    // Lets the application handle its pending messages while it waits for the host.
    virtual void ProcessMessages() = 0;
    // The host window's size (its screen rectangle's width and height).
    virtual int Width() = 0;
    virtual int Height() = 0;
    // Puts `picture` (already of the host's size) onto the host window at (0, 0).
    virtual void Draw(const Bitmap32& picture) = 0;
};

// The preview: waits until the host is visible (giving up when it no longer exists), extracts the
// project of `programPath` to `tempProjectFile`, loads it, draws its picture stretched (nearest
// neighbour, proportions not kept) to the host's size, and deletes the file. Nothing is drawn
// when the package or the project cannot be used. Returns true when a picture was drawn.
bool DrawPreview(PreviewTarget& target, const std::string& programPath, const std::string& tempProjectFile);

}  // namespace calmora
