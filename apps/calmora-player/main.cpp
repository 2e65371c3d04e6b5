// calmora-player: the screensaver player on Linux. Appended to it (`calmora pack --player`), a
// scene runs as a program, as a ".scr"-named screensaver, or as an XScreenSaver hack.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/OptionFlags.h"
#include "config/Settings.h"
#include "host/PlayerSwitches.h"
#include "host/StandAloneScr.h"
#include "platform/FileSystem.h"
#include "platform/sdl/GtkConfigDialog.h"
#include "platform/sdl/LockFile.h"
#include "platform/sdl/SdlPreview.h"
#include "platform/sdl/SdlShow.h"
#include "platform/sdl/X11Support.h"

namespace calmora {
namespace {

bool StartVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "calmora-player: no display: %s\n", SDL_GetError());
        return false;
    }
    InstallX11ErrorTrap();
    return true;
}

TShowEnvironment ShowEnvironment(const TPlayerCommand& command, bool windowed, const std::string& tag) {
    TShowEnvironment environment;
    environment.ProgramPath = ExecutablePath();
    environment.Windowed = windowed;
    environment.Temp.Dir = TempFolder();
    environment.Temp.Tag = tag;
    environment.SettingsPath = SettingsFileName();
    environment.Overrides = command.Overrides;
    return environment;
}

class LinuxApp final : public ScreenSaverApp {
public:
    explicit LinuxApp(const TPlayerCommand& command)
        : command_(command), guard_(TempFolder().empty() ? std::string() : TempFolder() + "~QVStndAlneScreenSaverSemaphore.lock") {}

    SingleInstance& Guard() override { return guard_; }
    // Screensaver passwords belong to Windows' password providers; on Linux there is none.
    void ChangePassword(int64_t) override {}
    void RunPreview(int64_t host) override {
        if (!StartVideo()) return;
        TTempNames temp{TempFolder(), {}};
        if (temp.Dir.empty()) return;
        RunSdlPreview(static_cast<uint64_t>(host), ExecutablePath(), temp.ProjectFile());
    }
    void RunShow(bool windowed) override {
        if (!StartVideo()) {
            exitCode_ = 1;
            return;
        }
        SDL_SetHint(SDL_HINT_APP_NAME, kApplicationTitle);
        TSdlShowOptions options;
        options.Fps = command_.Fps;
        RunSdlShow(ShowEnvironment(command_, windowed, {}), options);
    }
    void RunConfigure() override {
        TConfigEnvironment environment;
        environment.ProgramPath = ExecutablePath();
        environment.Temp = TTempNames{TempFolder(), {}};
        environment.SettingsPath = SettingsFileName();
        exitCode_ = RunGtkConfig(environment);
    }
    void ReportBadHandle(const std::string& text) override {
        std::fprintf(stderr, "calmora-player: '%s' is not a valid integer value\n", text.c_str());
    }
    int ExitCode() const { return exitCode_; }

private:
    const TPlayerCommand& command_;
    LockFileInstance guard_;
    int exitCode_ = 0;
};

// The XScreenSaver forms: no lock (the daemon runs one hack per screen and restarts them at will),
// temporary names of this process, input left to the daemon.
int RunHack(const TPlayerCommand& command) {
    if (!StartVideo()) return 1;
    TSdlShowOptions options;
    options.Hack = true;
    options.Fps = command.Fps;
    if (command.Target == TPlayerTarget::WindowId) {
        options.ForeignWindow = command.WindowId;
    } else if (command.Target == TPlayerTarget::Root) {
        // The virtual root that the daemon names, else the real root window.
        uint64_t id = 0;
        const char* variable = std::getenv("XSCREENSAVER_WINDOW");
        if (variable == nullptr || !ParseWindowId(variable, id)) id = X11Connection().Root();
        options.ForeignWindow = id;
    }
    if (command.Target != TPlayerTarget::NewWindow && options.ForeignWindow == 0) {
        std::fprintf(stderr, "calmora-player: no window to draw into\n");
        return 1;
    }
    const std::string tag = std::to_string(::getpid());
    RunSdlShow(ShowEnvironment(command, command.Target == TPlayerTarget::NewWindow, tag), options);
    return 0;
}

}  // namespace
}  // namespace calmora

int main(int argc, char** argv) {
    using namespace calmora;
    const std::vector<std::string> args(argv, argv + argc);
    if (args.size() >= 2 && args[1] == "--xscreensaver-xml") {
        // XScreenSaver's option file for this player, installed under the name given.
        std::fputs(XScreenSaverOptionFile(args.size() > 2 ? args[2] : NameOf(args[0])).c_str(), stdout);
        return 0;
    }
    const TPlayerCommand command = ParsePlayerCommand(args, std::getenv("XSCREENSAVER_WINDOW"));
    if (!command.Error.empty()) {
        std::fprintf(stderr, "calmora-player: %s\n%s", command.Error.c_str(), PlayerUsage(NameOf(args[0])).c_str());
        return 2;
    }
    InstallX11ErrorTrap();
    // The window surface only: SDL's renderer would go through (software) OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "calmora-player: %s\n", SDL_GetError());
        return 1;
    }
    InstallShowSignalHandlers();
    int code;
    if (command.Target != TPlayerTarget::Table) {
        code = RunHack(command);
    } else {
        LinuxApp app(command);
        code = StandAloneScr(command.TableArgs, app);
        if (code == 0) code = app.ExitCode();
    }
    SDL_Quit();
    return code;
}
