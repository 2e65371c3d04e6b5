/*
 * Turns the command line into a PlayerCommand and writes the texts that explain it.
 * ParsePlayerCommand first collects the switches in one pass, then checks which of them go
 * together, in this order: install, wallpaper and idle, the XScreenSaver forms, full screen and
 * dialog, and last the switch table. The usage and the manual page are built from the constant
 * tables below and from SettingsTable. The parser does not read those constant tables, so a new
 * switch has to be added in both places.
 */
#include "backends/sdl/PlayerSwitches.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>

#include "config/OptionFlags.h"
#include "config/Settings.h"
#include "platform/FileSystem.h"
#include "platform/Troff.h"

namespace calmora::sdl {
// Reads the digits into a local value and writes `id` only on success, so the caller's old id
// survives a bad text. Zero is refused, as X uses 0 for no window. "0x1a" gives 1 * 16 + 10 = 26.
bool ParseWindowId(const std::string& text, uint64_t& id) {
    if (text.empty()) return false;
    // More than two characters are asked for, so a bare "0x" is read as decimal and fails at the
    // x.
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
        // Tests before multiplying, since unsigned overflow would wrap silently to some other id.
        // In decimal, after 1844674407370955161 a 5 still fits (it gives UINT64_MAX) and a 6 is
        // refused.
        if (value > (UINT64_MAX - static_cast<uint64_t>(d)) / base) return false;
        value = value * base + static_cast<uint64_t>(d);
    }
    if (digits.empty() || value == 0) return false;
    id = value;
    return true;
}

// On an error the command comes back with Error set and the fields read so far left in it, so
// Error has to be looked at first. For install, wallpaper and idle commands Target stays Table and
// TableArgs stays empty, so their own fields must be tested before the table is used.
PlayerCommand ParsePlayerCommand(const std::vector<std::string>& args, const char* xscreensaverWindow) {
    PlayerCommand command;
    const std::string program = args.empty() ? std::string("calmora-player") : args[0];
    // The name decides the table: "lake.scr" is the screensaver form, any other name the program form.
    const bool scrName = UpperExtension(program) == ".SCR";
    // The ending is added, not exchanged: "lake" becomes "lake.EXE" and "lake.bin" becomes
    // "lake.bin.EXE".
    std::string tableProgram = scrName ? program : program + ".EXE";
    std::vector<std::string> rest;
    bool fullScreen = false;
    bool configure = false;

    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps `i` onto the value, so the loop does not read it again as a switch. Whatever comes
        // next is taken, even another switch: "--output --stop" names an output "--stop". At the
        // end of the line it sets Error and returns null.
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
            // The XScreenSaver forms do not exclude each other; the last one given decides.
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
        } else if (a == "--install" || a == "--uninstall") {
            const PlayerInstall install = a == "--install" ? PlayerInstall::Install : PlayerInstall::Uninstall;
            if (command.Install != PlayerInstall::None && command.Install != install) {
                command.Error = "--install and --uninstall exclude each other";
                return command;
            }
            command.Install = install;
        } else if (a == "--system") {
            command.System = true;
        } else if (a == "--autostart") {
            command.Autostart = true;
        } else if (a == "--wallpaper") {
            command.Wallpaper = true;
        } else if (a == "--stop") {
            command.Stop = true;
        } else if (a == "--output") {
            const std::string* v = value();
            if (v == nullptr) return command;
            if (v->empty()) {
                command.Error = "--output needs the name of an output";
                return command;
            }
            command.Output = *v;
        } else if (a == "--idle" && (i + 1 >= args.size() || args[i + 1] == "--stop")) {
            command.IdleSeconds = -1;  // no time: only --idle --stop may say so
        } else if (a == "--idle") {
            const std::string* v = value();
            if (v == nullptr) return command;
            // At most six digits keep atoi within int, so 999999 seconds is the longest time.
            // Signs, spaces and letters fail the digit test. "0" and "000" pass it but are refused
            // below, because 0 in IdleSeconds means that --idle was not given.
            const bool digits = !v->empty() && v->size() <= 6 && v->find_first_not_of("0123456789") == std::string::npos;
            command.IdleSeconds = digits ? std::atoi(v->c_str()) : 0;
            if (command.IdleSeconds <= 0) {
                command.Error = "--idle needs a number of seconds, not '" + *v + "'";
                return command;
            }
        } else if (const FlagResult flag = TakeSettingFlag(args, i, command.Overrides, command.Error);
                   flag != FlagResult::NotAFlag) {
            // Setting flags are tried after the player's own switches, so a player's switch would
            // win over a setting of the same name. A word that is no setting flag goes on to the
            // branches below.
            if (flag == FlagResult::Error) return command;
        } else if (a.size() > 2 && a[0] == '-' && a[1] == '-') {
            command.Error = "unknown option '" + a + "'";
            return command;
        } else {
            // Words such as "/s", "/p", a window number or an unknown "-x" are kept in order for
            // the switch table to judge.
            rest.push_back(a);
        }
    }

    // Comes before the wallpaper and idle check because --autostart gives those two switches other
    // rules: together they are an error when run, but both may be installed to start at login.
    if (command.Install != PlayerInstall::None || command.System || command.Autostart) {
        bool overridden = false;
        for (const bool given : command.Overrides.Given) overridden = overridden || given;
        const bool forms = command.Wallpaper || command.IdleSeconds != 0;
        if (command.Install == PlayerInstall::None) {
            command.Error = std::string(command.Autostart ? "--autostart" : "--system") + " goes with --install or --uninstall";
        } else if (command.Target != PlayerTarget::Table || fullScreen || configure || !rest.empty() || overridden ||
                   command.Fps || command.Stop || !command.Output.empty() || (forms && !command.Autostart)) {
            command.Error = "--install and --uninstall take no other switch than --system, or --autostart with --wallpaper "
                            "and --idle SECONDS";
        } else if (command.Autostart && command.System) {
            command.Error = "--autostart is for the user who runs it: it takes no --system";
        } else if (command.Autostart && command.Install == PlayerInstall::Install && command.IdleSeconds < 0) {
            // -1 stands for --idle without a time. An entry to be written needs one, while
            // removing does not, so "--uninstall --autostart --idle" is accepted.
            command.Error = "--idle needs a number of seconds";
        } else if (command.Autostart && command.Install == PlayerInstall::Install && !forms) {
            command.Error = "--install --autostart needs --wallpaper, --idle SECONDS or both";
        }
        return command;
    }
    const bool idle = command.IdleSeconds != 0;
    if (command.Wallpaper || idle || command.Stop) {
        // A last "--idle" with nothing after it was read as -1 too; this makes it an error unless
        // --stop is there.
        if (command.IdleSeconds < 0 && !command.Stop) {
            command.Error = "--idle needs a number of seconds";
        } else if (command.Wallpaper && idle) {
            command.Error = "--wallpaper and --idle exclude each other";
        } else if (!command.Wallpaper && !idle) {
            command.Error = "--stop goes with --wallpaper or --idle";
        } else if (command.Target != PlayerTarget::Table || fullScreen || configure || !rest.empty()) {
            command.Error = std::string(idle ? "--idle" : "--wallpaper") +
                            " takes no other form than --stop, -fps, --verbose, --output and the setting flags";
        }
        return command;
    }
    if (command.Target != PlayerTarget::Table) {
        // -fps, --verbose and the setting flags are not tested, so they go with these forms;
        // --output names a Wayland output and is refused.
        if (fullScreen || configure || !rest.empty() || !command.Output.empty()) {
            command.Error = "an XScreenSaver form takes no other switch";
        }
        return command;
    }
    if (fullScreen && configure) {
        command.Error = "--fullscreen and --configure exclude each other";
        return command;
    }
    // "lake --fullscreen" gives {"lake.SCR", "/s"} and "lake --configure" gives {"lake.SCR",
    // "/c"}, the arguments of the screensaver form. Nothing may be left over for the table, so
    // "--fullscreen /p 5" is an error.
    if (fullScreen || configure) {
        if (!rest.empty()) {
            command.Error = "unexpected argument '" + rest.front() + "'";
            return command;
        }
        // Whatever the name: the screensaver form's show or dialog.
        command.TableArgs = {scrName ? program : program + ".SCR", fullScreen ? "/s" : "/c"};
        return command;
    }
    // The variable is used only when no form was asked for: a word such as "/s" in `rest`, or a
    // form handled above, wins over it. -fps and the setting flags do not stop it. An empty
    // variable counts as unset, but a bad id is an error, not a reason to fall back to the table.
    if (rest.empty() && xscreensaverWindow != nullptr && xscreensaverWindow[0] != '\0') {
        if (!ParseWindowId(xscreensaverWindow, command.WindowId)) {
            command.Error = std::string("XSCREENSAVER_WINDOW is not a window id: '") + xscreensaverWindow + "'";
            return command;
        }
        command.Target = PlayerTarget::WindowId;
        return command;
    }
    // "lake /p 123" becomes {"lake.EXE", "/p", "123"}; the words keep the order they were typed
    // in.
    command.TableArgs = {tableProgram};
    command.TableArgs.insert(command.TableArgs.end(), rest.begin(), rest.end());
    return command;
}

namespace {

// The player's switches as the usage and the manual page list them. The setting flags
// (--speed, --stretch, ...) come from the table of settings and are listed after these.
struct PlayerSwitch {
    const char* Words;      // the switch and its value, "-window-id ID"
    const char* Synonyms;   // other spellings, "--window-id ID"; empty when none
    const char* Help;
};

// The manual page lists the rows in this order. Help is plain text: PlayerManualPage sends it
// through TroffText, so no troff markup belongs here. Synonyms must not be null, since its first
// character is read to tell whether there are any.
constexpr PlayerSwitch kPlayerSwitches[] = {
    {"/s", "--fullscreen", "The full-screen show, whatever the program's name; any key, click or mouse movement ends it."},
    {"/c", "--configure", "The settings dialog, whatever the program's name."},
    {"/p WINDOW", "", "The still picture drawn once into the X11 window WINDOW (decimal)."},
    {"-root", "--root", "XScreenSaver: the show in the virtual root window that XSCREENSAVER_WINDOW names, else the root window; SIGTERM ends it."},
    {"-window-id ID", "--window-id ID", "XScreenSaver: the show inside window ID (hex 0x... or decimal); SIGTERM ends it."},
    {"-window", "--window", "XScreenSaver: the show in a new window of its own."},
    {"-fps", "--fps", "Frames per second and load in the bottom-left corner, and the run's figures on stderr."},
    {"--wallpaper", "", "Wayland desktops with layer-shell (KDE, sway and other wlroots desktops): the scene as the "
                        "background of every output, each fitted to the output's pixels, until SIGTERM. It draws only when the "
                        "compositor asks for a frame (none while a window covers the output), at most one frame per 32 ms, "
                        "plays no sound unless --sound is given and never keeps the screen awake. One runs per user and "
                        "display: a second says so and exits. With -fps, each output's frames per second on stderr, once a "
                        "second."},
    {"--stop", "", "With --wallpaper or --idle: ends the wallpaper or the idle watcher that runs on this display."},
    {"--output NAME", "", "With --wallpaper, --idle or --fullscreen on Wayland: the output NAME (as the compositor "
                          "names it, e.g. DP-1) is the primary one, where the scene shows when the Monitors setting is 1; "
                          "an unknown name is an error that lists the outputs."},
    {"--idle SECONDS", "", "Wayland desktops with layer-shell: stays in the background and shows the full-screen show "
                           "after SECONDS without input (as the compositor tells: ext-idle-notify-v1, else "
                           "org_kde_kwin_idle; idle inhibitors hold it off), until input, then watches again. One runs "
                           "per user and display."},
    {"--verbose", "", "What the sound, video and dialog libraries say, on stderr (they are silent otherwise)."},
    {"--install", "", "Installs this program as an XScreenSaver hack of the user who runs it, without root: copies it to "
                      "~/.local/libexec/calmora/NAME and adds its entry, by that full path, as the last of the programs: "
                      "list of ~/.xscreensaver. When that file or its list is missing, none is made (a list of one "
                      "program would hide every other hack): the line to add is printed instead."},
    {"--uninstall", "", "Undoes --install: the entry leaves the programs: list, every other line staying as it was, "
                        "and the copy is removed."},
    {"--autostart", "", "With --install and --wallpaper, --idle SECONDS or both: XDG autostart entries that start the "
                        "wallpaper or the idle watcher when the user logs in (KDE and most desktops read them; sway "
                        "does not: its exec lines are printed), running the program from ~/.local/libexec/calmora/NAME, "
                        "in $XDG_CONFIG_HOME/autostart (default ~/.config/autostart). With --uninstall: removes them "
                        "(only the one named by --wallpaper or --idle, when one is), and the copy unless "
                        "~/.xscreensaver still runs it. A plain --uninstall removes them too."},
    {"--system", "", "With --install or --uninstall, as root: for every user, the program in /usr/libexec/xscreensaver, "
                     "its option file in /usr/share/xscreensaver/config and its desktop entry in "
                     "/usr/share/applications/screensavers."},
    {"--xscreensaver-xml NAME", "", "Prints XScreenSaver's option file for the player installed as NAME, and exits."},
    {"--desktop-entry PATH", "", "Prints the desktop entry for the player installed at PATH, and exits."},
    {"--manual", "", "Prints this manual page in troff, and exits."},
};

// The player's forms, one a line in the usage and in the manual page's synopsis. Words that start
// with '-' or '/' are switches, words in capitals stand for values.
struct PlayerForm {
    // TroffForm marks up each word by itself, so words are parted by single spaces and brackets
    // touch the word they belong to. A value has to be all capitals: NAME turns italic, "name"
    // would stay plain.
    const char* Words;
    const char* Note;  // after the form in the usage; empty when none
};

constexpr PlayerForm kPlayerForms[] = {
    {"[/s | /c | /p WINDOW | --fullscreen [--output NAME] | --configure] [OPTION...]", ""},
    {"-root | -window-id ID | -window [-fps] [OPTION...]", "XScreenSaver"},
    {"--wallpaper [--stop] [--output NAME] [-fps] [OPTION...]", "Wayland: the desktop's background"},
    {"--idle SECONDS [--stop] [--output NAME] [OPTION...]", "Wayland: the screensaver"},
    {"--install | --uninstall [--system]", "an XScreenSaver hack of this user, or of every user"},
    {"--install | --uninstall --autostart [--wallpaper] [--idle SECONDS]", "Wayland: started at login"},
    {"--xscreensaver-xml NAME | --desktop-entry PATH | --manual", "what installing it needs"},
};

// A form in troff: switches bold, values italic, brackets and bars as they are.
std::string TroffForm(const std::string& words) {
    // "[--output NAME]" splits into "[--output" and "NAME]". The brackets go to `before` and
    // `after`, which leaves --output to be set bold and NAME italic, with the brackets outside the
    // font changes.
    std::string text;
    size_t i = 0;
    while (i < words.size()) {
        // find gives npos for the last word; min turns that into the size, and `end + 1` then lies
        // past it and ends the loop.
        const size_t end = std::min(words.find(' ', i), words.size());
        std::string word = words.substr(i, end - i);
        std::string before;
        std::string after;
        while (!word.empty() && word.front() == '[') {
            before += '[';
            word.erase(0, 1);
        }
        while (!word.empty() && (word.back() == ']' || word.back() == '.')) {
            // Taken from the back but put in at the front, so the order holds: "[OPTION...]"
            // leaves OPTION and "...]".
            after.insert(after.begin(), word.back());
            word.pop_back();
        }
        if (!text.empty()) text += ' ';
        text += before;
        if (!word.empty() && (word[0] == '-' || word[0] == '/')) {
            text += "\\fB" + TroffText(word) + "\\fR";
        } else if (!word.empty() && word != "|" && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos) {
            text += "\\fI" + TroffText(word) + "\\fR";
        } else {
            text += TroffText(word);
        }
        text += TroffText(after);
        i = end + 1;
    }
    return text;
}

// A setting flag as the usage shows it: "--speed N", "--stretch | --no-stretch".
std::string SettingWords(const SettingInfo& info) {
    const std::string flag = FlagOf(info);
    if (info.Kind != SettingKind::Boolean) return flag + " N";
    // The flag's own two dashes are cut before "--no-" is put in front: "--stretch" gives
    // "stretch" and then "--no-stretch".
    return flag + " | --no-" + flag.substr(2);
}

std::string SettingHelp(const SettingInfo& info) {
    if (info.Kind == SettingKind::Choice) {
        std::string text = std::string(info.Label) + " for this run:";
        for (size_t k = 0; k < info.Choices.size(); ++k) {
            // Choices are numbered on from Min: with a Min of 1, the first is 1 and the third is 1
            // + 2 = 3.
            text += std::string(k == 0 ? " " : ", ") + std::to_string(info.Min + static_cast<int32_t>(k)) + " " + info.Choices[k];
        }
        return text + " (the settings file's value otherwise; " + std::to_string(info.Default) + " by default).";
    }
    if (info.Kind == SettingKind::Integer) {
        return std::string(info.Label) + " for this run, " + std::to_string(info.Min) + " to " + std::to_string(info.Max) +
               " (the settings file's value otherwise; " + std::to_string(info.Default) + " by default).";
    }
    return std::string(info.Label) + " on or off for this run (the settings file's value otherwise; " +
           (info.Default != 0 ? "on" : "off") + " by default).";
}

// "-window-id ID" in troff: the switch bold, its value italic.
std::string TroffWords(const std::string& words) {
    const size_t space = words.find(' ');
    if (space == std::string::npos) return "\\fB" + TroffText(words) + "\\fR";
    return "\\fB" + TroffText(words.substr(0, space)) + "\\fR \\fI" + TroffText(words.substr(space + 1)) + "\\fR";
}

}  // namespace

std::string PlayerUsage(const std::string& program) {
    std::string text;
    for (const PlayerForm& form : kPlayerForms) {
        // Only the first line starts with "usage: "; the others get seven spaces instead, so the
        // program names stand under each other.
        text += (text.empty() ? "usage: " : "       ") + program + " " + form.Words;
        if (*form.Note != '\0') text += std::string("   (") + form.Note + ")";
        text += "\n";
    }
    text += "options:";
    for (const SettingInfo& info : SettingsTable) text += "  " + SettingWords(info);
    // --verbose is in none of the forms above and is no setting, so it is added by hand.
    text += "  --verbose";
    text += "\nA name ending in .scr runs the dialog without a switch; any other name shows the scene in a window.\n";
    return text;
}

std::string PlayerManualPage() {
    // The literals in this function are troff already, with their hyphens and fonts escaped by
    // hand, while text from the tables goes through TroffText, TroffWords or TroffForm. A request
    // such as .SH or .TP counts only at the start of a line, so the text before one has to end
    // with a newline.
    std::string text = ".TH CALMORA\\-PLAYER 6 \"\" \"calmora\" \"Games and Amusements\"\n";
    text += ".SH NAME\ncalmora\\-player \\- the screensaver player of Calmora scenes\n";
    text += ".SH SYNOPSIS\n.ad l\n";
    for (size_t i = 0; i < std::size(kPlayerForms); ++i) {
        // .br keeps each form on a line of its own. The last form has none after it and puts back
        // the adjustment that ".ad l" changed for the synopsis.
        text += "\\fIPLAYER\\fR " + TroffForm(kPlayerForms[i].Words) + "\n" + (i + 1 < std::size(kPlayerForms) ? ".br\n" : ".ad\n");
    }
    text += ".SH DESCRIPTION\n";
    text += "\\fBcalmora\\-player\\fR animates the water of a still picture.\n";
    text += "The bare player carries no scene: \\fBcalmora pack\\fR appends one to a copy of it, and that copy, "
            "\\fIPLAYER\\fR here, is a program of its own, a screensaver and an XScreenSaver hack.\n";
    text += "A name ending in .scr runs the settings dialog without a switch; any other name shows the scene in a "
            "window.\n";
    text += ".SH SWITCHES\n";
    for (const PlayerSwitch& s : kPlayerSwitches) {
        // .TP takes the next line as the tag and what follows as its indented text, so a switch
        // and its synonym share one line: "-root, --root".
        text += ".TP\n" + TroffWords(s.Words);
        if (*s.Synonyms != '\0') text += ", " + TroffWords(s.Synonyms);
        text += "\n" + TroffText(s.Help) + "\n";
    }
    text += ".SH OPTIONS\nThese override the settings file for one run.\n";
    for (const SettingInfo& info : SettingsTable) {
        const std::string flag = FlagOf(info);
        text += ".TP\n";
        if (info.Kind != SettingKind::Boolean) {
            text += TroffWords(flag + " N");
        } else {
            // SettingWords would not do here: TroffWords would set everything after its first
            // space, "| --no-stretch", in italics.
            text += TroffWords(flag) + ", " + TroffWords("--no-" + flag.substr(2));
        }
        text += "\n" + TroffText(SettingHelp(info)) + "\n";
    }
    text += ".SH FILES\n.TP\n\\fI$XDG_CONFIG_HOME/calmora/NAME.ini\\fR\n"
            "The settings (default folder \\fI~/.config/calmora/\\fR), NAME being the program's name without its "
            "last extension; the dialog's OK writes them.\n";
    text += ".TP\n\\fI~/.local/libexec/calmora/NAME\\fR\nThe program as \\fB\\-\\-install\\fR puts it there for "
            "one user.\n";
    text += ".TP\n\\fI~/.xscreensaver\\fR\nXScreenSaver's settings of the user, whose programs: list "
            "\\fB\\-\\-install\\fR adds the program to.\n";
    text += ".TP\n\\fI$XDG_CONFIG_HOME/autostart/calmora\\-NAME\\-*.desktop\\fR\nThe login's autostart entries "
            "(\\fIwallpaper\\fR and \\fIidle\\fR) that \\fB\\-\\-install \\-\\-autostart\\fR writes (default folder "
            "\\fI~/.config/autostart/\\fR).\n";
    text += ".SH SEE ALSO\n\\fBcalmora\\fR(1), \\fBxscreensaver\\fR(1)\n";
    return text;
}

}  // namespace calmora::sdl
