/*
 * Installs and removes the login entries of the player, together with the per-user copy of the
 * program that they start. Both directions get their work list from Asked and their file names
 * from AutostartEntryPath, so a removal looks for the same paths an installation wrote. Installing
 * writes the copy first and the entries after it. Uninstalling goes the other way and deletes the
 * copy only when no entry or XScreenSaver list still uses it.
 */
#include "backends/sdl/AutostartInstall.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "backends/sdl/InstallFiles.h"
#include "config/DesktopEntry.h"
#include "config/XScreenSaverPrograms.h"
#include "platform/FileSystem.h"

namespace calmora::sdl {
namespace {

std::string AutostartFolder(const AutostartInstall& r) {
    // Only an absolute ConfigHome counts; an empty or relative one falls back to the home's
    // .config. Either way the result ends in a slash: "/home/u/cfg" gives
    // "/home/u/cfg/autostart/".
    if (!r.ConfigHome.empty() && r.ConfigHome.front() == '/') {
        return (r.ConfigHome.back() == '/' ? r.ConfigHome : r.ConfigHome + "/") + "autostart/";
    }
    return (r.Hack.Home.back() == '/' ? r.Hack.Home : r.Hack.Home + "/") + ".config/autostart/";
}

std::string Label(const AutostartInstall& r) { return r.Hack.Label.empty() ? r.Hack.Name : r.Hack.Label; }

// The entries a request names: the wallpaper's and the idle watcher's, each with its arguments.
struct Entry {
    bool Idle;
    std::string Arguments;
};

std::vector<Entry> Asked(const AutostartInstall& r, bool bothWhenNone) {
    std::vector<Entry> entries;
    // Installing passes false for bothWhenNone, so a request naming neither entry writes just the
    // copy. Uninstalling passes true and gets both; the idle entry then carries "--idle 0", which
    // does no harm because removal uses only the path.
    const bool none = !r.Wallpaper && r.IdleSeconds == 0;
    if (r.Wallpaper || (none && bothWhenNone)) entries.push_back(Entry{false, "--wallpaper"});
    if (r.IdleSeconds != 0 || (none && bothWhenNone)) entries.push_back(Entry{true, "--idle " + std::to_string(r.IdleSeconds)});
    return entries;
}

// Whether this user's XScreenSaver list runs the copy (then it stays when the entries go).
bool XScreenSaverRuns(const std::string& home, const std::string& copy) {
    std::string list;
    if (!ReadWholeFile(home + ".xscreensaver", list)) return false;
    // The removal is tried on the string in memory purely to learn whether the copy is listed; the
    // user's file is not written. A list that cannot be read counts as not using the copy.
    return RemoveFromPrograms(list, copy).Change == ProgramsChange::Removed;
}

bool HasEntries(const AutostartInstall& r) {
    return FileExists(AutostartEntryPath(r, false)) || FileExists(AutostartEntryPath(r, true));
}

}  // namespace

std::string AutostartEntryPath(const AutostartInstall& r, bool idle) {
    return AutostartFolder(r) + "calmora-" + r.Hack.Name + (idle ? "-idle" : "-wallpaper") + ".desktop";
}

int InstallAutostart(const AutostartInstall& r, std::FILE* out, std::FILE* err) {
    const char* name = r.Hack.Name.c_str();
    const std::string home = UserHome(r.Hack.Home, err, name);
    if (home.empty()) return 1;
    std::string program;
    if (!ReadWholeFile(r.Hack.Program, program)) {
        std::fprintf(err, "%s: cannot read its own program %s: %s\n", name, r.Hack.Program.c_str(), std::strerror(errno));
        return 1;
    }
    const std::string copy = UserHackPath(home, r.Hack.Name);
    // The copy must be in place before an entry names it. It needs mode 0755 to be run, while the
    // entries below are plain data at 0644. A failure returns at once and leaves what was already
    // written.
    if (!MakeFolder(FolderOf(copy), err, name) || !PutFile(copy, program, 0755, err, name)) return 1;
    std::fprintf(out, "Installed %s.\n", copy.c_str());
    if (!MakeFolder(AutostartFolder(r), err, name)) return 1;
    for (const Entry& entry : Asked(r, false)) {
        const std::string path = AutostartEntryPath(r, entry.Idle);
        const std::string title = Label(r) + (entry.Idle ? " (screensaver)" : " (wallpaper)");
        const std::string comment = entry.Idle ? "The scene full screen after " + std::to_string(r.IdleSeconds) + " s without input"
                                               : "The scene as the desktop's living background";
        if (!PutFile(path, AutostartDesktopEntry(copy, entry.Arguments, title, comment), 0644, err, name)) return 1;
        std::fprintf(out, "Added %s: %s %s starts when you log in (KDE and the other desktops that read XDG autostart).\n",
                     path.c_str(), copy.c_str(), entry.Arguments.c_str());
    }
    std::fprintf(out, "To start it now, or on sway (which reads no XDG autostart; add the line to ~/.config/sway/config):\n");
    for (const Entry& entry : Asked(r, false)) {
        // This line is meant for pasting into a shell or sway's configuration, hence the path goes
        // through ShellWord here.
        std::fprintf(out, "  exec %s %s\n", ShellWord(copy).c_str(), entry.Arguments.c_str());
    }
    return 0;
}

int UninstallAutostart(const AutostartInstall& r, bool quiet, std::FILE* out, std::FILE* err) {
    const char* name = r.Hack.Name.c_str();
    const std::string home = UserHome(r.Hack.Home, err, name);
    if (home.empty()) return 1;
    int code = 0;
    for (const Entry& entry : Asked(r, true)) {
        const std::string path = AutostartEntryPath(r, entry.Idle);
        bool removed = false;
        if (!RemoveFile(path, removed, err, name)) {
            // A failed removal does not stop the loop, so the other entry still gets its turn, but
            // the nonzero code keeps the copy from being deleted below.
            code = 1;
        } else if (removed || !quiet) {
            std::fprintf(out, removed ? "Removed %s.\n" : "%s was not there.\n", path.c_str());
        }
    }
    // The copy goes with the last of its uses: entries here or in the default folder (when
    // $XDG_CONFIG_HOME names another), or XScreenSaver's list.
    const std::string copy = UserHackPath(home, r.Hack.Name);
    AutostartInstall byDefault = r;
    byDefault.ConfigHome.clear();
    // Looks for both kinds of entry, whatever was asked: removing only the wallpaper entry keeps
    // the copy while an idle entry still starts it.
    const bool entriesLeft = HasEntries(r) || HasEntries(byDefault);
    if (code == 0 && !entriesLeft && !XScreenSaverRuns(home, copy)) {
        bool removed = false;
        // The folders are tried only after the copy is gone. rmdir refuses a folder that is not
        // empty, so other programs' files stay, and its failure is ignored on purpose.
        if (!RemoveFile(copy, removed, err, name)) return 1;
        ::rmdir(FolderOf(copy).c_str());
        ::rmdir((home + ".local/libexec").c_str());
        if (removed) std::fprintf(out, "Removed %s.\n", copy.c_str());
    }
    return code;
}

}  // namespace calmora::sdl
