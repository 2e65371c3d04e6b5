// calmora-player: the screensaver player on Linux. Appended to it (`calmora pack --player`), a
// scene runs as a program, as a ".scr"-named screensaver, or as an XScreenSaver hack.
#include <SDL.h>

#include <cctype>
#include <exception>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/sdl/AutostartInstall.h"
#include "backends/sdl/GtkConfigDialog.h"
#include "backends/sdl/HackInstall.h"
#include "backends/sdl/LibraryLog.h"
#include "backends/sdl/LockFile.h"
#include "backends/sdl/PlayerSwitches.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlPreview.h"
#include "backends/sdl/SdlShow.h"
#include "backends/sdl/X11Support.h"
#include "backends/wayland/WaylandDisplay.h"
#include "backends/wayland/WaylandOutputs.h"
#include "backends/wayland/WaylandShow.h"
#include "config/DesktopEntry.h"
#include "config/OptionFlags.h"
#include "config/Settings.h"
#include "host/PackedScene.h"
#include "host/StandAloneScr.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "scene/uQVProject.h"

namespace calmora::sdl {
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

ShowEnvironment MakeShowEnvironment(const PlayerCommand& command, bool windowed, const std::string& tag) {
    ShowEnvironment environment;
    environment.ProgramPath = ExecutablePath();
    environment.Windowed = windowed;
    environment.Temp.Dir = TempFolder();
    environment.Temp.Tag = tag;
    environment.SettingsPath = SettingsFileName();
    environment.Overrides = command.Overrides;
    return environment;
}

// A show's sound devices (silent: ones that open nothing).
struct ShowSound {
    explicit ShowSound(bool silent) : Audio(MakeShowAudio(silent)), Fallback(MakeShowFallback(silent)) {}
    std::unique_ptr<AudioDevice> Audio;
    std::unique_ptr<FallbackSound> Fallback;
};

// The full-screen show on Wayland: the overlay of every output; -fps or --verbose report each
// output's frames per second.
wayland::WaylandShowOptions OverlayOptions(const PlayerCommand& command) {
    wayland::WaylandShowOptions options;
    options.Where = wayland::Layer::Overlay;
    options.Fps = command.Fps || command.Verbose;
    options.Output = command.Output;
    return options;
}

// The connection to the Wayland compositor, made once when first needed; nullptr without one.
wayland::WaylandDisplay* Desktop() {
    static const std::unique_ptr<wayland::WaylandDisplay> display = wayland::WaylandDisplay::Connect();
    return display.get();
}

// What the Wayland compositor offers.
wayland::WaylandSession DesktopSession() { return wayland::SessionOf(Desktop()); }

class LinuxApp final : public ScreenSaverApp {
public:
    explicit LinuxApp(const PlayerCommand& command)
        : command_(command), guard_(TempFolder().empty() ? std::string() : TempFolder() + "~" + kSingleInstanceName + ".lock") {}

    SingleInstance& Guard() override { return guard_; }
    // Screensaver passwords belong to Windows' password providers; on Linux there is none.
    void ChangePassword(int64_t) override {}
    void RunPreview(int64_t host) override {
        if (!StartVideo()) return;
        // Without a temporary folder the picture is read from memory.
        const TempNames temp{TempFolder(), {}};
        RunSdlPreview(static_cast<uint64_t>(host), ExecutablePath(), temp.Dir.empty() ? std::string() : temp.ProjectFile());
    }
    void RunShow(bool windowed) override {
        // Full screen on a Wayland desktop with layers: the overlay of every output. Elsewhere (X11,
        // or Wayland without layers through XWayland) SDL's full-screen window.
        if (!windowed && DesktopSession() == wayland::WaylandSession::LayerShell) {
            if (command_.Verbose) std::fprintf(stderr, "calmora-player: Wayland, layer-shell: the show on the overlay layer\n");
            const ShowSound sound(false);
            exitCode_ = wayland::RunWaylandShow(*Desktop(), MakeShowEnvironment(command_, windowed, {}), OverlayOptions(command_),
                                                *sound.Audio, *sound.Fallback);
            return;
        }
        if (!command_.Output.empty()) {
            std::fprintf(stderr, "calmora-player: --output names a Wayland output, and this show runs on X11 (its "
                                 "primary monitor is the display's own)\n");
            exitCode_ = 1;
            return;
        }
        if (command_.Verbose) std::fprintf(stderr, "calmora-player: X11 through SDL\n");
        if (!StartVideo()) {
            exitCode_ = 1;
            return;
        }
        SDL_SetHint(SDL_HINT_APP_NAME, kApplicationTitle);
        SdlShowOptions options;
        options.Fps = command_.Fps;
        RunSdlShow(MakeShowEnvironment(command_, windowed, {}), options);
    }
    void RunConfigure() override {
        ConfigEnvironment environment;
        environment.ProgramPath = ExecutablePath();
        environment.Temp = TempNames{TempFolder(), {}};
        environment.SettingsPath = SettingsFileName();
        exitCode_ = RunGtkConfig(environment);
    }
    void ReportBadHandle(const std::string& text) override {
        std::fprintf(stderr, "calmora-player: '%s' is not a valid integer value\n", text.c_str());
    }
    int ExitCode() const { return exitCode_; }

private:
    const PlayerCommand& command_;
    LockFileInstance guard_;
    int exitCode_ = 0;
};

// A lock of this user's display in the private folder: "~KIND-DISPLAY.lock", DISPLAY being the
// variable's value; empty without a private folder.
std::string DisplayLockPath(const char* kind, const char* variable) {
    const std::string folder = TempFolder();
    if (folder.empty()) return {};
    std::string display = std::getenv(variable) != nullptr ? std::getenv(variable) : "";
    // The display name goes into a file name: keep letters and digits only.
    for (char& c : display) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return folder + "~" + kind + "-" + display + ".lock";
}

// The lock of the hack that plays the sound for all screens of this user's display.
std::string SoundLockPath() { return DisplayLockPath("sound", "DISPLAY"); }

// What works where the compositor offers no layers (GNOME).
constexpr const char* kNoLayerShell =
    "this Wayland desktop offers no layer-shell (GNOME does not), so neither the wallpaper nor the idle watcher can run "
    "here: run the full-screen show by name (--fullscreen), or make a video loop of the scene (calmora video) for the "
    "desktop's own wallpaper";

// What the two background forms share: --stop, a Wayland desktop with layers, and one of them per
// user and display (`lock` held). Returns -1 to go on, else the exit code. `what` names the form,
// `flag` is its switch.
int StartBackgroundForm(const PlayerCommand& command, const char* what, const char* flag, LockFileInstance& lock,
                        const std::string& lockPath) {
    if (command.Stop) {
        switch (StopLockHolder(lockPath, 10)) {
            case StopResult::NoneRunning:
                std::fprintf(stderr, "calmora-player: no %s runs on this display\n", what);
                return 0;
            case StopResult::Stopped:
                return 0;
            case StopResult::StillRunning:
                std::fprintf(stderr, "calmora-player: the %s on this display does not end\n", what);
                return 1;
        }
    }
    switch (DesktopSession()) {
        case wayland::WaylandSession::None:
            std::fprintf(stderr, "calmora-player: the %s needs a Wayland desktop, and WAYLAND_DISPLAY does not connect\n", what);
            return 1;
        case wayland::WaylandSession::NoLayerShell:
            std::fprintf(stderr, "calmora-player: %s\n", kNoLayerShell);
            return 1;
        case wayland::WaylandSession::LayerShell:
            break;
    }
    if (lock.Acquire() == SingleInstance::AcquireResult::AlreadyRunning) {
        std::fprintf(stderr, "calmora-player: a%s %s already runs on this display (%s --stop ends it)\n",
                     what[0] == 'i' ? "n" : "", what, flag);
        return 0;
    }
    lock.RecordOwner();
    return -1;
}

// --wallpaper: the scene on the background layer of every output, one per user and display.
int RunWallpaper(const PlayerCommand& command) {
    const std::string lockPath = DisplayLockPath("wallpaper", "WAYLAND_DISPLAY");
    LockFileInstance lock(lockPath);
    if (const int code = StartBackgroundForm(command, "wallpaper", "--wallpaper", lock, lockPath); code >= 0) return code;
    if (command.Verbose) std::fprintf(stderr, "calmora-player: Wayland, layer-shell: the wallpaper on the background layer\n");
    // A background plays no sound unless asked to.
    PlayerCommand wallpaper = command;
    SetUnlessGiven(wallpaper.Overrides, &UserSettings::Sound, false);
    const ShowSound sound(!wallpaper.Overrides.Values.Sound);
    wayland::WaylandShowOptions options;
    options.Where = wayland::Layer::Background;
    options.Fps = command.Fps || command.Verbose;
    options.StillOnBattery = ApplyOverrides(ReadSettings(SettingsFileName()), command.Overrides).OnBattery == 0;
    options.Output = command.Output;
    // Its own temporary names: a full-screen show may run beside it.
    return wayland::RunWaylandShow(*Desktop(), MakeShowEnvironment(wallpaper, false, "wallpaper"), options, *sound.Audio,
                                   *sound.Fallback);
}

// --idle SECONDS: the full-screen show whenever the compositor says nobody has touched the machine
// for that long, one watcher per user and display.
int RunIdle(const PlayerCommand& command) {
    const std::string lockPath = DisplayLockPath("idle", "WAYLAND_DISPLAY");
    LockFileInstance lock(lockPath);
    if (const int code = StartBackgroundForm(command, "idle watcher", "--idle", lock, lockPath); code >= 0) return code;
    if (command.Verbose) std::fprintf(stderr, "calmora-player: Wayland, layer-shell: the show on the overlay layer when idle\n");
    const ShowSound sound(false);
    return wayland::RunIdleShows(*Desktop(), command.IdleSeconds, MakeShowEnvironment(command, false, "idle"),
                                 OverlayOptions(command), *sound.Audio, *sound.Fallback);
}

// The XScreenSaver forms: no lock (the daemon runs one hack per screen and restarts them at will),
// temporary names of this process, input left to the daemon.
int RunHack(const PlayerCommand& command) {
    if (!StartVideo()) return 1;
    SdlShowOptions options;
    options.Hack = true;
    options.Fps = command.Fps;
    if (command.Target == PlayerTarget::WindowId) {
        options.ForeignWindow = command.WindowId;
    } else if (command.Target == PlayerTarget::Root) {
        // The virtual root that the daemon names, else the real root window.
        uint64_t id = 0;
        const char* variable = std::getenv("XSCREENSAVER_WINDOW");
        if (variable == nullptr || !ParseWindowId(variable, id)) id = X11Connection().Root();
        options.ForeignWindow = id;
    }
    if (command.Target != PlayerTarget::NewWindow && options.ForeignWindow == 0) {
        std::fprintf(stderr, "calmora-player: no window to draw into\n");
        return 1;
    }
    // XScreenSaver runs one hack per screen: only the first of them on this display plays the
    // sound, the others stay silent (when it ends, the sound stops until the daemon restarts
    // the hacks). Without a private folder there is no lock, and every hack plays.
    LockFileInstance soundLock(SoundLockPath());
    options.Silent = soundLock.Acquire() == SingleInstance::AcquireResult::AlreadyRunning;
    const std::string tag = std::to_string(ProcessId());
    RunSdlShow(MakeShowEnvironment(command, command.Target == PlayerTarget::NewWindow, tag), options);
    return 0;
}

// The title and description of the scene this program carries (UTF-8), for XScreenSaver's
// dialog and the desktop entry; `HasScene` false for the bare player.
struct SceneTexts {
    bool HasScene = false;
    std::string Title;
    std::string Description;
};

SceneTexts OwnSceneTexts() {
    SceneTexts texts;
    try {
        PackedScene scene(ExecutablePath());
        texts.HasScene = true;
        scene.Extract({});
        TProject project;
        if (scene.LoadProject(project)) {
            texts.Title = Cp1252ToUtf8(project.Title);
            texts.Description = Cp1252ToUtf8(project.Description);
        }
    } catch (const std::exception&) {
        // No scene, or one that cannot be read: the texts stay empty.
    }
    return texts;
}

std::string OptionFileFor(const std::string& name) {
    const SceneTexts texts = OwnSceneTexts();
    return texts.Title.empty() ? XScreenSaverOptionFile(name) : XScreenSaverOptionFile(name, texts.Title, texts.Description);
}

int RunInstall(const PlayerCommand& command) {
    HackInstall request;
    request.Program = ExecutablePath();
    request.Name = NameOf(request.Program);
    request.System = command.System;
    const char* home = std::getenv("HOME");
    request.Home = home != nullptr ? home : "";
    AutostartInstall autostart;
    autostart.Hack = request;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    autostart.ConfigHome = configHome != nullptr ? configHome : "";
    autostart.Wallpaper = command.Wallpaper;
    autostart.IdleSeconds = command.IdleSeconds;
    if (command.Install == PlayerInstall::Uninstall) {
        if (command.Autostart) return UninstallAutostart(autostart, false, stdout, stderr);
        const int code = UninstallHack(request, stdout, stderr);
        // Everything an install did for this user goes: the autostart entries too.
        if (code != 0 || command.System) return code;
        return UninstallAutostart(autostart, true, stdout, stderr);
    }
    const SceneTexts texts = OwnSceneTexts();
    if (!texts.HasScene) {
        std::fprintf(stderr, "%s: this player carries no scene; pack one onto it first: calmora pack SCENE.ini --linux -o NAME\n",
                     request.Name.c_str());
        return 1;
    }
    request.Label = texts.Title;
    request.Description = texts.Description;
    if (command.Autostart) {
        autostart.Hack.Label = texts.Title;
        return InstallAutostart(autostart, stdout, stderr);
    }
    return InstallHack(request, stdout, stderr);
}

}  // namespace
}  // namespace calmora::sdl

int main(int argc, char** argv) {
    using namespace calmora;
    using namespace calmora::sdl;
    const std::vector<std::string> args(argv, argv + argc);
    if (args.size() >= 2 && args[1] == "--xscreensaver-xml") {
        // XScreenSaver's option file for this player, installed under the name given.
        std::fputs(OptionFileFor(args.size() > 2 ? args[2] : NameOf(args[0])).c_str(), stdout);
        return 0;
    }
    if (args.size() == 3 && args[1] == "--desktop-entry") {
        // The desktop entry for this player installed at the path given.
        const SceneTexts texts = OwnSceneTexts();
        std::fputs(XScreenSaverDesktopEntry(args[2], texts.Title, texts.Description).c_str(), stdout);
        return 0;
    }
    if (args.size() == 2 && args[1] == "--manual") {
        // calmora-player(6), which the build installs.
        std::fputs(PlayerManualPage().c_str(), stdout);
        return 0;
    }
    const PlayerCommand command = ParsePlayerCommand(args, std::getenv("XSCREENSAVER_WINDOW"));
    // Before any library runs: what they say goes to our log, silent unless --verbose.
    RouteLibraryMessages(command.Verbose);
    if (!command.Error.empty()) {
        std::fprintf(stderr, "calmora-player: %s\n%s", command.Error.c_str(), PlayerUsage(NameOf(args[0])).c_str());
        return 2;
    }
    // Installing needs no display.
    if (command.Install != PlayerInstall::None) return RunInstall(command);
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
    if (command.Wallpaper) {
        code = RunWallpaper(command);
    } else if (command.IdleSeconds != 0) {
        code = RunIdle(command);
    } else if (command.Target != PlayerTarget::Table) {
        code = RunHack(command);
    } else {
        LinuxApp app(command);
        code = StandAloneScr(command.TableArgs, app);
        if (code == 0) code = app.ExitCode();
    }
    SDL_Quit();
    return code;
}
