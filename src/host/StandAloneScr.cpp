/*
 * Turns the command line into one run mode and carries it out through the backend's application
 * object. The switch and the program's own extension go through ModeFor, and StandAloneScr then
 * dispatches, parsing a window handle only for the two modes that need one. Changing the password
 * happens before the instance guard is taken; everything else runs between Acquire and Release.
 * DrawPreview stands apart from that dispatch and works only on the target it is given.
 */
#include "host/StandAloneScr.h"

#include <cctype>
#include <exception>
#include <limits>

#include "host/PackedScene.h"
#include "host/SingleInstance.h"
#include "platform/FileSystem.h"
#include "scene/uProjectExtractor.h"
#include "scene/uQVProject.h"

namespace calmora {
namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsSwitch(const std::string& runSwitch, char letter) {
    const std::string bare(1, letter);
    // The switch was already cut to two characters, so "/s:123" matches as "/S", while a bare word
    // such as "show" becomes "SH" and matches nothing.
    return runSwitch == "/" + bare || runSwitch == "-" + bare || runSwitch == bare;
}

}  // namespace

std::string ReadRunSwitch(const std::vector<std::string>& args) {
    if (args.size() < 2) return {};
    return Upper(args[1]).substr(0, 2);
}

std::string ReadHandleArgument(const std::vector<std::string>& args) {
    if (args.size() < 3) return {};
    return Upper(args[2]);
}

std::string UpperExtension(const std::string& path) {
    const std::string name = NameOf(path);
    // Searching only the last component keeps a dot in a folder name from passing for an
    // extension.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    return Upper(name.substr(dot));
}

RunMode ModeFor(const std::string& runSwitch, const std::string& extension) {
    const bool exe = extension == ".EXE";
    const bool scr = extension == ".SCR";
    if (IsSwitch(runSwitch, 'A')) return RunMode::ChangePassword;
    if (IsSwitch(runSwitch, 'P')) return RunMode::Preview;
    if (IsSwitch(runSwitch, 'S')) return exe ? RunMode::ShowWindowed : RunMode::ShowFullScreen;
    if (runSwitch.empty() || IsSwitch(runSwitch, 'C')) {
        if (exe) return RunMode::ShowWindowed;
        return scr ? RunMode::Configure : RunMode::None;
    }
    // An unknown switch still opens the window for an .EXE, but a .SCR does nothing with it.
    return exe ? RunMode::ShowWindowed : RunMode::None;
}

bool ParseDecimalHandle(const std::string& text, int64_t& handle) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Empty text or a lone sign ends here, so a missing handle argument counts as a bad handle.
    if (i == text.size()) return false;
    uint64_t value = 0;
    const uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, so value never exceeds limit. With the positive limit
        // 9223372036854775807 and value 922337203685477580, a last digit 7 passes, while 8 lowers
        // the bound to 922337203685477579 and is refused.
        if (value > (limit - digit) / 10) return false;
        value = value * 10 + digit;
    }
    // Negating while unsigned also covers the magnitude 2^63, which has no positive int64_t
    // counterpart.
    handle = negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
    return true;
}

int StandAloneScr(const std::vector<std::string>& args, ScreenSaverApp& app) {
    const std::string runSwitch = ReadRunSwitch(args);
    const std::string handleText = ReadHandleArgument(args);
    const RunMode mode = ModeFor(runSwitch, UpperExtension(args.empty() ? std::string() : args[0]));

    if (mode == RunMode::ChangePassword) {
        int64_t parent = 0;
        if (!ParseDecimalHandle(handleText, parent)) {
            app.ReportBadHandle(handleText);
            return 1;
        }
        app.ChangePassword(parent);
        return 0;
    }

    SingleInstance& guard = app.Guard();
    // Only AlreadyRunning stops the program; with Unavailable the mode runs unguarded, and the
    // later Release is harmless.
    if (guard.Acquire() == SingleInstance::AcquireResult::AlreadyRunning) return 0;

    int exitCode = 0;
    switch (mode) {
        case RunMode::Preview: {
            int64_t host = 0;
            if (ParseDecimalHandle(handleText, host)) {
                app.RunPreview(host);
            } else {
                app.ReportBadHandle(handleText);
                exitCode = 1;
            }
            break;
        }
        case RunMode::ShowFullScreen:
        case RunMode::ShowWindowed:
            app.RunShow(mode == RunMode::ShowWindowed);
            break;
        case RunMode::Configure:
            app.RunConfigure();
            break;
        default:
            break;
    }
    guard.Release();
    return exitCode;
}

bool DrawPreview(PreviewTarget& target, const std::string& programPath, const std::string& tempProjectFile) {
    // The host may be destroyed before it ever shows: stop waiting then.
    while (!target.IsVisible()) {
        // Leaving here needs no clean-up, since nothing has been extracted yet.
        if (!target.Exists()) return false;
        target.ProcessMessages();
    }
    const int width = target.Width();
    const int height = target.Height();

    bool drawn = false;
    try {
        PackedScene scene(programPath);
        scene.Extract({tempProjectFile});
        TProject project;
        if (scene.LoadProject(project) && project.Picture && !project.Picture->Empty()) {
            Bitmap32 stretched;
            stretched.SetFrameSize(width, height);
            if (!stretched.Empty()) {
                stretched.StretchFrom(*project.Picture);
                target.Draw(stretched);
                drawn = true;
            }
        }
    } catch (const std::exception&) {
        // No package, or a project that cannot be used: nothing is drawn, nothing is said.
    }
    // Placed after the catch so that the extracted file also goes when loading or drawing threw.
    DeleteFileIfExists(tempProjectFile);
    return drawn;
}

}  // namespace calmora
