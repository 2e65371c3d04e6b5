// `NAME --install` and `NAME --uninstall` of a packed Linux player: the program as an XScreenSaver
// hack of this user (no root needed), or with --system of every user of the machine.
//
// Per user the program goes to ~/.local/libexec/calmora/NAME and its entry, by that full path,
// to the programs: list of ~/.xscreensaver. XScreenSaver looks a bare command name up in $PATH
// with its own hack folder in front; a per-user folder is on the daemon's $PATH only when the
// login session put it there (Debian's ~/.profile adds ~/.local/bin only when it existed at
// login, and not every session reads ~/.profile), so a full path is the one that works at once
// and in every session. System-wide the program goes to the hack folder itself, with the option
// file of XScreenSaver's settings dialog and the desktop entry Debian's packaging installs.
#pragma once
#include <cstdio>
#include <string>

namespace calmora::sdl {

struct HackInstall {
    std::string Program;      // this program's own file
    std::string Name;         // the hack's name: the program's file name
    std::string Label;        // the scene's title (UTF-8); the name when empty
    std::string Description;  // the scene's description (UTF-8)
    std::string Home;         // the user's home folder ($HOME)
    bool System = false;
};

// Where a per-user install puts the program.
std::string UserHackPath(const std::string& home, const std::string& name);

// Each returns the exit code (0 done, 1 failed), says on `out` what it did and on `err` what went
// wrong; a failure leaves the files as they were.
int InstallHack(const HackInstall& request, std::FILE* out, std::FILE* err);
int UninstallHack(const HackInstall& request, std::FILE* out, std::FILE* err);

}  // namespace calmora::sdl
