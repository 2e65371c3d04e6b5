// The Linux player's command line: the screensaver switch table chosen by the program's name, the
// --fullscreen and --configure switches, the XScreenSaver forms, --verbose, and the option flags
// that override the settings file for one run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/FStndAlneScr.h"
#include "host/StandAloneScr.h"

namespace calmora::sdl {

enum class PlayerTarget {
    Table,      // the switch table decides (PlayerCommand::TableArgs)
    Root,       // XScreenSaver: the virtual root ($XSCREENSAVER_WINDOW) or else the root window
    WindowId,   // XScreenSaver: the given window
    NewWindow,  // XScreenSaver's -window: the show in a window of its own
};

enum class PlayerInstall {
    None,
    Install,    // --install: this program as an XScreenSaver hack
    Uninstall,  // --uninstall: what --install did, undone
};

struct PlayerCommand {
    PlayerTarget Target = PlayerTarget::Table;
    // For the table: the arguments as the entry point reads them. Argument 0 is the program's
    // path, its extension standing for the form the name gives (".SCR" or ".EXE").
    std::vector<std::string> TableArgs;
    uint64_t WindowId = 0;
    bool Fps = false;
    bool Verbose = false;  // the libraries' messages (ALSA, SDL, GTK) on stderr
    PlayerInstall Install = PlayerInstall::None;
    bool System = false;  // --system: for every user (root), else for this user alone
    // --autostart: the install is of XDG autostart entries, for --wallpaper and --idle SECONDS
    bool Autostart = false;
    bool Wallpaper = false;  // --wallpaper: the scene as the Wayland desktop's background
    // --idle SECONDS: the full-screen show after that long without input; -1 for --idle --stop.
    int IdleSeconds = 0;
    bool Stop = false;       // --stop: ends the running wallpaper or idle watcher instead
    std::string Output;      // --output NAME: the Wayland output that is the primary one
    SettingsOverrides Overrides;
    std::string Error;  // not empty: a usage error, nothing runs
};

// A window id in hex ("0x1a00005") or decimal; false for anything else.
bool ParseWindowId(const std::string& text, uint64_t& id);

// `xscreensaverWindow` is the XSCREENSAVER_WINDOW variable (null when unset).
PlayerCommand ParsePlayerCommand(const std::vector<std::string>& args, const char* xscreensaverWindow);

// The usage text of the player: the same forms as the manual page's synopsis.
std::string PlayerUsage(const std::string& program);

// calmora-player(6) in troff (man macros), made from the player's switches and the settings table.
std::string PlayerManualPage();

}  // namespace calmora::sdl
