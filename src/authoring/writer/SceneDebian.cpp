/*
 * Turns a SceneDeb into the text of a Debian control file and a list of archive entries, all in
 * memory. DebName, IsDebVersion and DebArchitecture prepare or check the parts beforehand, because
 * DebControl and DebDataEntries put the name, version and architecture in as given. Both builders
 * take title and description through the same fallbacks, so the control file, the desktop entry
 * and the option file agree.
 */
#include "authoring/writer/SceneDebian.h"

#include <cctype>

#include "config/DesktopEntry.h"
#include "config/OptionFlags.h"

namespace calmora {
namespace {

// One line of text, as a control field wants it.
std::string OneLine(const std::string& text) {
    // A line feed left in the text would end the control field early. "Lake\r\nDawn\n" gives "Lake
    // Dawn".
    std::string out;
    for (const char c : text) {
        if (c == '\r') continue;
        out += c == '\n' || c == '\t' ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The extended description of a control file: each line indented, an empty one as " .".
std::string ControlDescription(const std::string& text) {
    std::string out;
    std::string line;
    // A line of spaces alone is trimmed to nothing and so becomes " .", since a blank line would
    // end the control file's paragraph.
    auto flush = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line.empty() ? " .\n" : " " + line + "\n";
        line.clear();
    };
    for (const char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            flush();
        } else {
            line += c == '\t' ? ' ' : c;
        }
    }
    // Text that ends in a line feed has been flushed already; only an unfinished last line is
    // left. "a\n\nb" gives the lines " a", " ." and " b".
    if (!line.empty()) flush();
    return out;
}

// A title of nothing but spaces or line breaks counts as empty and gives way to the hack's name.
std::string Title(const SceneDeb& deb) { return OneLine(deb.Title).empty() ? deb.Name : OneLine(deb.Title); }

std::string Description(const SceneDeb& deb) { return deb.Description.empty() ? Title(deb) : deb.Description; }

}  // namespace

std::string DebArchitecture(const std::vector<uint8_t>& program) {
    // The machine field is the two bytes at offset 18, so 20 bytes are the least that can be read.
    if (program.size() < 20 || program[0] != 0x7f || program[1] != 'E' || program[2] != 'L' || program[3] != 'F') return {};
    // Byte 5 gives the byte order: 1 is little-endian, and other values are read as big-endian.
    // Little-endian bytes 62, 0 make 62, which is amd64.
    const bool little = program[5] == 1;
    const int machine = little ? program[18] | program[19] << 8 : program[19] | program[18] << 8;
    switch (machine) {
        case 62: return "amd64";
        case 3: return "i386";
        case 183: return "arm64";
        case 40: return "armhf";
        default: return {};
    }
}

// Characters outside the set are dropped, not replaced: "My Lake!" becomes "mylake".
std::string DebName(const std::string& name) {
    std::string out;
    for (const char c : name) {
        // The cast matters because tolower is undefined for negative values other than EOF, and
        // char may be signed.
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '+' || lower == '.' || lower == '-') {
            out += lower;
        }
    }
    return out;
}

bool IsDebVersion(const std::string& version) {
    if (version.empty() || !std::isdigit(static_cast<unsigned char>(version[0]))) return false;
    for (const char c : version) {
        // '-' and ':' are refused here, as they would set off a revision and an epoch.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '+' && c != '~') return false;
    }
    return true;
}

std::string DebControl(const SceneDeb& deb, const std::string& architecture) {
    // Installed-Size counts units of 1024 bytes, rounded up: a program of 2049 bytes gives 3, and
    // the fixed 8 on top makes 11.
    std::string control = "Package: calmora-scene-" + deb.Name + "\n"
                          "Version: " + deb.Version + "\n"
                          "Architecture: " + architecture + "\n"
                          "Maintainer: Calmora developers <calmora@example.org>\n"
                          "Installed-Size: " + std::to_string((deb.Program.size() + 1023) / 1024 + 8) + "\n";
    if (!deb.Depends.empty()) control += "Depends: " + deb.Depends + "\n";
    // Description stays last because the indented lines after it continue that field.
    control += "Suggests: xscreensaver\n"
               "Section: x11\n"
               "Priority: optional\n"
               "Description: Calmora screensaver: " + Title(deb) + "\n" + ControlDescription(Description(deb));
    return control;
}

std::vector<TarEntry> DebDataEntries(const SceneDeb& deb) {
    // The installed path, which must match the program's entry below; there it starts with "./",
    // as archive entries are relative to the root.
    const std::string hackPath = "/usr/libexec/xscreensaver/" + deb.Name;
    const std::string desktop = XScreenSaverDesktopEntry(hackPath, Title(deb), Description(deb));
    const std::string xml = XScreenSaverOptionFile(deb.Name, Title(deb), Description(deb));
    const auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    return {
        {"./", 0755, {}},
        {"./usr/", 0755, {}},
        {"./usr/libexec/", 0755, {}},
        {"./usr/libexec/xscreensaver/", 0755, {}},
        {"./usr/libexec/xscreensaver/" + deb.Name, 0755, deb.Program},
        {"./usr/share/", 0755, {}},
        {"./usr/share/applications/", 0755, {}},
        {"./usr/share/applications/screensavers/", 0755, {}},
        {"./usr/share/applications/screensavers/" + deb.Name + ".desktop", 0644, bytes(desktop)},
        {"./usr/share/xscreensaver/", 0755, {}},
        {"./usr/share/xscreensaver/config/", 0755, {}},
        {"./usr/share/xscreensaver/config/" + deb.Name + ".xml", 0644, bytes(xml)},
    };
}

std::string TrimmedDepends(std::string depends) {
    while (!depends.empty() && (depends.back() == '\n' || depends.back() == ' ')) depends.pop_back();
    return depends;
}

}  // namespace calmora
