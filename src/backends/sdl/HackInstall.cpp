/*
 * Copies the program's own file into a hack folder and registers it with XScreenSaver, or undoes
 * both. InstallHack reads the program into memory, then either passes it to InstallSystem, which
 * writes three files under /usr, or puts it below the home folder and edits ~/.xscreensaver.
 * UninstallHack branches on System in the same way. Both per-user paths build the new list as text
 * before they change anything on disk, and both take the program's place from UserHackPath, so
 * that uninstall looks where install wrote.
 */
#include "backends/sdl/HackInstall.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "backends/sdl/InstallFiles.h"
#include "config/DesktopEntry.h"
#include "config/OptionFlags.h"
#include "config/XScreenSaverPrograms.h"
#include "platform/FileSystem.h"

namespace calmora::sdl {
namespace {

// Debian's places for XScreenSaver's hacks, their option files and their desktop entries.
constexpr char kSystemHackFolder[] = "/usr/libexec/xscreensaver/";
constexpr char kSystemOptionFolder[] = "/usr/share/xscreensaver/config/";
constexpr char kSystemDesktopFolder[] = "/usr/share/applications/screensavers/";

// Reads errno, so call it right after the failing call, before another library call can overwrite
// it.
std::string SystemError() { return std::strerror(errno); }

// Whether this user's XScreenSaver daemon runs: it reads ~/.xscreensaver when it starts.
bool DaemonRuns() {
    // Each process has a folder in /proc named by its pid. Without /proc the answer is no, which
    // costs the user only the restart hint.
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(proc)) {
        const std::string pid = entry->d_name;
        // Only names made of digits are processes: "4217" passes, "self" and "meminfo" do not.
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string comm;
        struct stat st {};
        // A process can end between the listing and these reads; it is then skipped like one that
        // does not match.
        if (!ReadWholeFile("/proc/" + pid + "/comm", comm) || ::stat(("/proc/" + pid).c_str(), &st) != 0) continue;
        // The kernel ends comm with a newline, so the comparison includes it. The folder's owner
        // tells whose process it is: another user's daemon does not read this user's list.
        if (comm == "xscreensaver\n" && st.st_uid == ::getuid()) {
            found = true;
            // Leaves the loop instead of returning, so that closedir still runs.
            break;
        }
    }
    ::closedir(proc);
    return found;
}

std::string Label(const HackInstall& request) { return request.Label.empty() ? request.Name : request.Label; }

void RestartHint(std::FILE* out) {
    if (DaemonRuns()) {
        std::fprintf(out, "XScreenSaver is running: xscreensaver-command -restart makes it read the new list at once.\n");
    }
}

int InstallSystem(const HackInstall& r, const std::string& program, std::FILE* out, std::FILE* err) {
    const char* name = r.Name.c_str();
    const std::string hack = kSystemHackFolder + r.Name;
    const std::string options = kSystemOptionFolder + r.Name + ".xml";
    const std::string desktop = kSystemDesktopFolder + r.Name + ".desktop";
    bool ok = true;
    // Once a step fails, ok keeps every later folder and file from being tried, so err names the
    // first cause only.
    for (const char* folder : {kSystemHackFolder, kSystemOptionFolder, kSystemDesktopFolder}) {
        ok = ok && MakeFolder(folder, err, name);
    }
    // The program needs the execute bits; the two data files are only read. The desktop entry gets
    // the full path, the option file the bare name.
    ok = ok && PutFile(hack, program, 0755, err, name) &&
         PutFile(options, XScreenSaverOptionFile(r.Name, Label(r), r.Description), 0644, err, name) &&
         PutFile(desktop, XScreenSaverDesktopEntry(hack, Label(r), r.Description), 0644, err, name);
    if (!ok) {
        // Root gets no such hint, since sudo would change nothing for it.
        if (::geteuid() != 0) std::fprintf(err, "%s: installing for every user needs root: sudo %s --install --system\n", name, r.Program.c_str());
        return 1;
    }
    std::fprintf(out, "Installed %s,\n  its option file %s\n  and its desktop entry %s.\n", hack.c_str(), options.c_str(),
                 desktop.c_str());
    std::fprintf(out, "XScreenSaver finds it by name in its hack folder; each user adds this line to the programs: "
                      "list of ~/.xscreensaver to have it in xscreensaver-settings:\n  %s \\n\\\n",
                 ProgramsEntry(Label(r), r.Name).c_str());
    return 0;
}

int UninstallSystem(const HackInstall& r, std::FILE* out, std::FILE* err) {
    const char* name = r.Name.c_str();
    int code = 0;
    // A failure is remembered in code but does not end the loop, so the other files are still
    // removed.
    for (const std::string& path : {kSystemHackFolder + r.Name, kSystemOptionFolder + r.Name + ".xml",
                                    kSystemDesktopFolder + r.Name + ".desktop"}) {
        bool removed = false;
        if (!RemoveFile(path, removed, err, name)) {
            code = 1;
        } else {
            std::fprintf(out, removed ? "Removed %s.\n" : "%s was not there.\n", path.c_str());
        }
    }
    if (code != 0 && ::geteuid() != 0) std::fprintf(err, "%s: removing it for every user needs root: sudo %s --uninstall --system\n", name, r.Program.c_str());
    return code;
}

}  // namespace

// "/home/ann" and "/home/ann/" both give "/home/ann/.local/libexec/calmora/NAME". The empty test
// comes first because back() needs at least one character.
std::string UserHackPath(const std::string& home, const std::string& name) {
    const std::string folder = !home.empty() && home.back() == '/' ? home : home + "/";
    return folder + ".local/libexec/calmora/" + name;
}

int InstallHack(const HackInstall& r, std::FILE* out, std::FILE* err) {
    const char* name = r.Name.c_str();
    std::string program;
    if (!ReadWholeFile(r.Program, program)) {
        std::fprintf(err, "%s: cannot read its own program %s: %s\n", name, r.Program.c_str(), SystemError().c_str());
        return 1;
    }
    if (r.System) return InstallSystem(r, program, out, err);

    const std::string home = UserHome(r.Home, err, r.Name.c_str());
    if (home.empty()) return 1;
    const std::string hack = UserHackPath(home, r.Name);
    const std::string config = home + ".xscreensaver";
    const std::string entry = ProgramsEntry(Label(r), hack);

    // The list is read before anything is written: a file that is there but cannot be read stops
    // the install with nothing changed.
    std::string list;
    const bool haveList = FileExists(config);
    if (haveList && !ReadWholeFile(config, list)) {
        std::fprintf(err, "%s: cannot read %s: %s\n", name, config.c_str(), SystemError().c_str());
        return 1;
    }
    // A missing file counts as NoList, like a file without the list; haveList later picks the
    // wording that tells them apart.
    const ProgramsEdit edit = haveList ? AddToPrograms(list, entry, hack) : ProgramsEdit{ProgramsChange::NoList, {}};

    // Has to be asked before PutFile, after which the file exists in either case.
    const bool wasThere = FileExists(hack);
    if (!MakeFolder(FolderOf(hack), err, name) || !PutFile(hack, program, 0755, err, name)) return 1;
    // The program is in place before the list names it, so the daemon finds no entry for a file
    // still to come.
    if (edit.Change == ProgramsChange::Added && !ReplaceFileAtomically(config, edit.Text)) {
        std::fprintf(err, "%s: cannot write %s: %s\n", name, config.c_str(), SystemError().c_str());
        // Takes back only a program that this run added: a list from an earlier install may still
        // name one that was there before. It comes after the message because unlink can change
        // errno.
        if (!wasThere) ::unlink(hack.c_str());
        return 1;
    }
    std::fprintf(out, "Installed %s.\n", hack.c_str());
    switch (edit.Change) {
        case ProgramsChange::Added:
            std::fprintf(out, "Added it to the programs: list of %s:\n  %s\n", config.c_str(), entry.c_str());
            RestartHint(out);
            std::fprintf(out, "Choose \"%s\" in xscreensaver-settings.\n", Label(r).c_str());
            break;
        case ProgramsChange::AlreadyThere:
            std::fprintf(out, "The programs: list of %s has it already.\n", config.c_str());
            break;
        default:
            // XScreenSaver then uses its built-in list; a list of this program alone would hide
            // every other hack, so the user adds the line to the full one.
            std::fprintf(out,
                         "%s %s, so nothing was added there (a list of this program alone would hide every other "
                         "hack). Change any setting in xscreensaver-settings, which writes the file with the whole "
                         "list, and run %s --install again; or add this line to the programs: list of that file:\n  %s \\n\\\n",
                         config.c_str(), haveList ? "has no programs: list" : "does not exist", name, entry.c_str());
            break;
    }
    return 0;
}

int UninstallHack(const HackInstall& r, std::FILE* out, std::FILE* err) {
    if (r.System) return UninstallSystem(r, out, err);
    const char* name = r.Name.c_str();
    const std::string home = UserHome(r.Home, err, r.Name.c_str());
    if (home.empty()) return 1;
    const std::string hack = UserHackPath(home, r.Name);
    const std::string config = home + ".xscreensaver";

    // Stays NoList when there is no ~/.xscreensaver; the program file is removed all the same.
    ProgramsChange change = ProgramsChange::NoList;
    if (FileExists(config)) {
        std::string list;
        if (!ReadWholeFile(config, list)) {
            std::fprintf(err, "%s: cannot read %s: %s\n", name, config.c_str(), SystemError().c_str());
            return 1;
        }
        const ProgramsEdit edit = RemoveFromPrograms(list, hack);
        change = edit.Change;
        // The entry goes before the program does, and a failed write returns here with the program
        // still in place, so the list is not left pointing at a deleted file.
        if (change == ProgramsChange::Removed && !ReplaceFileAtomically(config, edit.Text)) {
            std::fprintf(err, "%s: cannot write %s: %s\n", name, config.c_str(), SystemError().c_str());
            return 1;
        }
    }
    bool removed = false;
    if (!RemoveFile(hack, removed, err, name)) return 1;
    // The folders the install made go when nothing else is in them.
    ::rmdir(FolderOf(hack).c_str());
    ::rmdir((home + ".local/libexec").c_str());
    std::fprintf(out, removed ? "Removed %s.\n" : "%s was not installed.\n", hack.c_str());
    // Only a changed list gives a running daemon something new to read.
    if (change == ProgramsChange::Removed) {
        std::fprintf(out, "Removed it from the programs: list of %s.\n", config.c_str());
        RestartHint(out);
    }
    return 0;
}

}  // namespace calmora::sdl
