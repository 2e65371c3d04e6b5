// `NAME --install --autostart` and `NAME --uninstall [--autostart]` of a packed Linux player: XDG
// autostart entries that start the Wayland wallpaper (--wallpaper) or the idle-watching screensaver
// (--idle SECONDS) when the user logs in (KDE and most other desktops read them; sway does not, and
// the messages give its `exec` lines). The program runs from the same per-user copy as the
// XScreenSaver hack, ~/.local/libexec/calmora/NAME, so that it is there whatever the download
// folder becomes. Entries go to $XDG_CONFIG_HOME/autostart (default ~/.config/autostart).
#pragma once
#include <cstdio>
#include <string>

#include "backends/sdl/HackInstall.h"

namespace calmora::sdl {

struct AutostartInstall {
    HackInstall Hack;         // the program, its name, the scene's title and the home (not System)
    std::string ConfigHome;   // $XDG_CONFIG_HOME (empty or relative: ~/.config)
    bool Wallpaper = false;   // the --wallpaper entry
    int IdleSeconds = 0;      // the --idle entry, when not 0 (uninstalling: any number)
};

// The entries' file: FOLDER/calmora-NAME-wallpaper.desktop or calmora-NAME-idle.desktop.
std::string AutostartEntryPath(const AutostartInstall& request, bool idle);

// Each returns the exit code (0 done, 1 failed), says on `out` what it did and on `err` what went
// wrong. Installing writes the copy and the entries asked for; uninstalling removes the entries
// asked for (both when neither is), and the copy too unless ~/.xscreensaver's programs: list runs
// it. `quiet`: nothing said of entries that were not there.
int InstallAutostart(const AutostartInstall& request, std::FILE* out, std::FILE* err);
int UninstallAutostart(const AutostartInstall& request, bool quiet, std::FILE* out, std::FILE* err);

}  // namespace calmora::sdl
