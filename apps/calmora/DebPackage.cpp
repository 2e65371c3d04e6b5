#include "DebPackage.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "config/DesktopEntry.h"
#include "config/OptionFlags.h"
#include "platform/FileSystem.h"

namespace calmora {
namespace {

namespace fs = std::filesystem;

// The Debian architecture of an ELF program, from its machine field; empty for anything else.
std::string ArchitectureOf(const std::vector<uint8_t>& program) {
    if (program.size() < 20 || program[0] != 0x7f || program[1] != 'E' || program[2] != 'L' || program[3] != 'F') return {};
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

// One line of text, as a control field wants it.
std::string OneLine(const std::string& text) {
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
    if (!line.empty()) flush();
    return out;
}

bool WriteText(const fs::path& path, const std::string& text, mode_t mode) {
    if (!WriteWholeFile(path.string(), reinterpret_cast<const uint8_t*>(text.data()), text.size())) return false;
    return ::chmod(path.c_str(), mode) == 0;
}

// Runs a program (no shell) and waits for it; its exit code, or -1 when it could not run.
int Run(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::dup2(2, 1);  // its messages with ours, on stderr
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

std::string DebName(const std::string& name) {
    std::string out;
    for (const char c : name) {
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
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '+' && c != '~') return false;
    }
    return true;
}

bool WriteSceneDeb(const SceneDeb& deb, const std::string& out, std::string& error) {
    const std::string architecture = ArchitectureOf(deb.Program);
    if (architecture.empty()) {
        error = "--deb needs a Linux player (an ELF program)";
        return false;
    }
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "calmora-deb-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        error = "cannot make a temporary folder";
        return false;
    }
    const fs::path root = pattern;
    struct Remover {
        fs::path Path;
        ~Remover() {
            std::error_code ignored;
            fs::remove_all(Path, ignored);
        }
    } remover{root};
    ::chmod(root.c_str(), 0755);

    const std::string hackPath = "/usr/libexec/xscreensaver/" + deb.Name;
    const std::string title = OneLine(deb.Title).empty() ? deb.Name : OneLine(deb.Title);
    const std::string description = deb.Description.empty() ? title : deb.Description;
    for (const char* folder : {"DEBIAN", "usr/libexec/xscreensaver", "usr/share/xscreensaver/config",
                               "usr/share/applications/screensavers"}) {
        fs::create_directories(root / folder, ec);
        if (ec) {
            error = "cannot make " + (root / folder).string();
            return false;
        }
    }
    for (fs::path p = root / "usr/share/applications/screensavers"; p != root; p = p.parent_path()) ::chmod(p.c_str(), 0755);
    for (fs::path p = root / "usr/share/xscreensaver/config"; p != root; p = p.parent_path()) ::chmod(p.c_str(), 0755);
    for (fs::path p = root / "usr/libexec/xscreensaver"; p != root; p = p.parent_path()) ::chmod(p.c_str(), 0755);
    ::chmod((root / "DEBIAN").c_str(), 0755);

    std::string control = "Package: calmora-scene-" + deb.Name + "\n"
                          "Version: " + deb.Version + "\n"
                          "Architecture: " + architecture + "\n"
                          "Maintainer: Calmora developers <calmora@example.org>\n"
                          "Installed-Size: " + std::to_string((deb.Program.size() + 1023) / 1024 + 8) + "\n";
    if (!deb.Depends.empty()) control += "Depends: " + deb.Depends + "\n";
    control += "Suggests: xscreensaver\n"
               "Section: x11\n"
               "Priority: optional\n"
               "Description: Calmora screensaver: " + title + "\n" + ControlDescription(description);
    const std::string desktop = XScreenSaverDesktopEntry(hackPath, title, description);
    const std::string xml = XScreenSaverOptionFile(deb.Name, title, description);
    if (!WriteText(root / "DEBIAN/control", control, 0644) ||
        !WriteWholeFile((root / "usr/libexec/xscreensaver" / deb.Name).string(), deb.Program.data(), deb.Program.size()) ||
        ::chmod((root / "usr/libexec/xscreensaver" / deb.Name).c_str(), 0755) != 0 ||
        !WriteText(root / "usr/share/xscreensaver/config" / (deb.Name + ".xml"), xml, 0644) ||
        !WriteText(root / "usr/share/applications/screensavers" / (deb.Name + ".desktop"), desktop, 0644)) {
        error = "cannot write the package's files in " + root.string();
        return false;
    }
    const int code = Run({"dpkg-deb", "--root-owner-group", "-Zgzip", "--build", root.string(), out});
    if (code != 0) {
        error = code == 127 || code == -1 ? "--deb needs dpkg-deb (Debian's dpkg)" : "dpkg-deb failed to write " + out;
        return false;
    }
    return true;
}

}  // namespace calmora
