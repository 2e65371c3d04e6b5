/*
 * Builds a Debian package by laying its files out in a temporary folder and having dpkg-deb pack
 * that folder. WriteSceneDeb first derives the architecture from the player program, then writes
 * each entry with its mode, then calls Run and turns a non-zero exit code into an error text. Once
 * the temporary folder exists, its removal is tied to leaving the function, on success and failure
 * alike.
 */
#include "DebPackage.h"

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileSystem.h"

namespace calmora {
namespace {

namespace fs = std::filesystem;

// Runs a program (no shell) and waits for it; its exit code, or -1 when it could not run.
int Run(const std::vector<std::string>& args) {
    // The child leaves through _exit with 127 when execvp fails, so it does not flush output
    // buffered by the parent a second time. WriteSceneDeb reads 127 as a missing dpkg-deb.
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

bool WriteSceneDeb(const SceneDeb& deb, const std::string& out, std::string& error) {
    const std::string architecture = DebArchitecture(deb.Program);
    if (architecture.empty()) {
        error = "--deb needs a Linux player (an ELF program)";
        return false;
    }
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "calmora-deb-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern holds the real path afterwards.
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

    // The files as the studio tars them, laid out for dpkg-deb with their modes.
    std::vector<TarEntry> entries = DebDataEntries(deb);
    const std::string control = DebControl(deb, architecture);
    entries.push_back({"./DEBIAN/", 0755, {}});
    entries.push_back({"./DEBIAN/control", 0644, std::vector<uint8_t>(control.begin(), control.end())});
    for (const TarEntry& e : entries) {
        // Cutting the leading "./" makes "./DEBIAN/control" into root/DEBIAN/control.
        const fs::path path = root / e.Path.substr(2);
        const bool folder = e.Path.back() == '/';
        // create_directories returns false for a folder that already exists, so ec decides.
        const bool ok = folder ? (fs::create_directories(path, ec), !ec)
                               : WriteWholeFile(path.string(), e.Bytes.data(), e.Bytes.size());
        if (!ok || ::chmod(path.c_str(), static_cast<mode_t>(e.Mode)) != 0) {
            error = "cannot write the package's files in " + root.string();
            return false;
        }
    }
    const int code = Run({"dpkg-deb", "--root-owner-group", "-Zgzip", "--build", root.string(), out});
    if (code != 0) {
        error = code == 127 || code == -1 ? "--deb needs dpkg-deb (Debian's dpkg)" : "dpkg-deb failed to write " + out;
        return false;
    }
    return true;
}

}  // namespace calmora
