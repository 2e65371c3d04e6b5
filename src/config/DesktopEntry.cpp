/*
 * Builds the text of two desktop entries, one for a screensaver hack and one for starting a
 * program at login. Both builders bring the name and comment to one line through EntryValue and
 * quote the path for Exec through ExecWord. They only return the text; storing it is up to the
 * caller.
 */
#include "config/DesktopEntry.h"

#include "platform/FileSystem.h"

namespace calmora {
namespace {

// A value of a desktop entry: one line (line breaks and tabs become spaces), a backslash escaped.
std::string EntryValue(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\r') continue;
        if (c == '\n' || c == '\t') {
            // A run of breaks and tabs gives one space, and none at the start: "a\r\n\tb" becomes
            // "a b".
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    size_t start = 0;
    while (start < out.size() && out[start] == ' ') ++start;
    return out.substr(start);
}

// The program in Exec and TryExec: quoted when it holds a character the entry's rules reserve.
std::string ExecWord(const std::string& path) {
    bool plain = true;
    for (const char c : path) {
        if (c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '\\' || c == '>' || c == '<' || c == '~' ||
            c == '|' || c == '&' || c == ';' || c == '$' || c == '*' || c == '?' || c == '#' || c == '(' ||
            c == ')' || c == '`' || c == '%') {
            plain = false;
        }
    }
    if (plain) return path;
    std::string word = "\"";
    for (const char c : path) {
        // The entry format removes one level of backslashes before the quotes are read, so a$b is
        // written "a\\$b".
        if (c == '"' || c == '`' || c == '$' || c == '\\') word += "\\\\";
        // A single percent sign would start a field code in Exec.
        word += c == '%' ? std::string("%%") : std::string(1, c);
    }
    return word + "\"";
}

}  // namespace

std::string XScreenSaverDesktopEntry(const std::string& hackPath, const std::string& name, const std::string& comment) {
    // The test runs on the cleaned text, so a name of blanks alone also falls back to the file
    // name.
    const std::string title = EntryValue(name).empty() ? NameOf(hackPath) : EntryValue(name);
    const std::string remark = EntryValue(comment).empty() ? title : EntryValue(comment);
    return "[Desktop Entry]\n"
           "Name=" + title + "\n"
           "Comment=" + remark + "\n"
           "TryExec=" + EntryValue(hackPath) + "\n"
           "Exec=" + ExecWord(hackPath) + " --root\n"
           "StartupNotify=false\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "Type=Application\n"
           "Categories=Screensaver;\n";
}

std::string AutostartDesktopEntry(const std::string& programPath, const std::string& arguments, const std::string& name,
                                  const std::string& comment) {
    const std::string title = EntryValue(name).empty() ? NameOf(programPath) : EntryValue(name);
    const std::string remark = EntryValue(comment).empty() ? title : EntryValue(comment);
    // The arguments follow unquoted, so "--idle 300" stays two words.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + title + "\n"
           "Comment=" + remark + "\n"
           "TryExec=" + EntryValue(programPath) + "\n"
           "Exec=" + ExecWord(programPath) + " " + arguments + "\n"
           "StartupNotify=false\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "NotShowIn=GNOME;\n";
}

}  // namespace calmora
