#include "backends/sdl/PlayerSwitches.h"

#include <cerrno>
#include <cstdlib>

#include "config/Settings.h"
#include "platform/FileSystem.h"

namespace calmora::sdl {
bool ParseWindowId(const std::string& text, uint64_t& id) {
    if (text.empty()) return false;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    uint64_t value = 0;
    for (const char c : digits) {
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else {
            return false;
        }
        const uint64_t base = hex ? 16 : 10;
        if (value > (UINT64_MAX - static_cast<uint64_t>(d)) / base) return false;
        value = value * base + static_cast<uint64_t>(d);
    }
    if (digits.empty() || value == 0) return false;
    id = value;
    return true;
}

PlayerCommand ParsePlayerCommand(const std::vector<std::string>& args, const char* xscreensaverWindow) {
    PlayerCommand command;
    const std::string program = args.empty() ? std::string("calmora-player") : args[0];
    // The name decides the table: "lake.scr" is the screensaver form, any other name the program form.
    const bool scrName = UpperExtension(program) == ".SCR";
    std::string tableProgram = scrName ? program : program + ".EXE";
    std::vector<std::string> rest;
    bool fullScreen = false;
    bool configure = false;

    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                command.Error = a + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--fullscreen") {
            fullScreen = true;
        } else if (a == "--configure") {
            configure = true;
        } else if (a == "-root" || a == "--root") {
            command.Target = PlayerTarget::Root;
        } else if (a == "-window" || a == "--window") {
            command.Target = PlayerTarget::NewWindow;
        } else if (a == "-window-id" || a == "--window-id") {
            const std::string* v = value();
            if (v == nullptr) return command;
            if (!ParseWindowId(*v, command.WindowId)) {
                command.Error = "not a window id: '" + *v + "'";
                return command;
            }
            command.Target = PlayerTarget::WindowId;
        } else if (a == "-fps" || a == "--fps") {
            command.Fps = true;
        } else if (a == "--verbose") {
            command.Verbose = true;
        } else if (const FlagResult flag = TakeSettingFlag(args, i, command.Overrides, command.Error);
                   flag != FlagResult::NotAFlag) {
            if (flag == FlagResult::Error) return command;
        } else if (a.size() > 2 && a[0] == '-' && a[1] == '-') {
            command.Error = "unknown option '" + a + "'";
            return command;
        } else {
            rest.push_back(a);
        }
    }

    if (command.Target != PlayerTarget::Table) {
        if (fullScreen || configure || !rest.empty()) command.Error = "an XScreenSaver form takes no other switch";
        return command;
    }
    if (fullScreen && configure) {
        command.Error = "--fullscreen and --configure exclude each other";
        return command;
    }
    if (fullScreen || configure) {
        if (!rest.empty()) {
            command.Error = "unexpected argument '" + rest.front() + "'";
            return command;
        }
        // Whatever the name: the screensaver form's show or dialog.
        command.TableArgs = {scrName ? program : program + ".SCR", fullScreen ? "/s" : "/c"};
        return command;
    }
    if (rest.empty() && xscreensaverWindow != nullptr && xscreensaverWindow[0] != '\0') {
        if (!ParseWindowId(xscreensaverWindow, command.WindowId)) {
            command.Error = std::string("XSCREENSAVER_WINDOW is not a window id: '") + xscreensaverWindow + "'";
            return command;
        }
        command.Target = PlayerTarget::WindowId;
        return command;
    }
    command.TableArgs = {tableProgram};
    command.TableArgs.insert(command.TableArgs.end(), rest.begin(), rest.end());
    return command;
}

std::string PlayerUsage(const std::string& program) {
    return "usage: " + program +
           " [/s | /c | /p WINDOW | --fullscreen | --configure]\n"
           "       " + program + " -root | -window-id ID | -window  [-fps]   (XScreenSaver)\n"
           "options: --speed N  --stretch | --no-stretch  --proportional | --no-proportional\n"
           "         --sound | --no-sound\n"
           "         --verbose   (what the sound, video and dialog libraries say, on stderr)\n"
           "       " + program + " --xscreensaver-xml NAME   (XScreenSaver's option file for NAME)\n"
           "A name ending in .scr runs the dialog without a switch; any other name shows the scene in a window.\n";
}

}  // namespace calmora::sdl
