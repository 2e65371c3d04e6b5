/*
 * File steps shared by the installs and uninstalls. Each prints its own reason for a failure, so a
 * caller only checks the result and returns.
 */
#include "backends/sdl/InstallFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/FileSystem.h"

namespace calmora::sdl {
namespace {

std::string SystemError() { return std::strerror(errno); }

}  // namespace

bool PutFile(const std::string& path, const std::string& content, mode_t mode, std::FILE* err, const char* program) {
    if (!ReplaceFileAtomically(path, content)) {
        std::fprintf(err, "%s: cannot write %s: %s\n", program, path.c_str(), SystemError().c_str());
        return false;
    }
    // Unlike a mode given at creation, chmod is not reduced by the umask, so 0755 arrives as 0755.
    if (::chmod(path.c_str(), mode) != 0) {
        std::fprintf(err, "%s: cannot set the mode of %s: %s\n", program, path.c_str(), SystemError().c_str());
        return false;
    }
    return true;
}

bool MakeFolder(const std::string& folder, std::FILE* err, const char* program) {
    if (MakeFolders(folder, 0755)) return true;
    std::fprintf(err, "%s: cannot make the folder %s: %s\n", program, folder.c_str(), SystemError().c_str());
    return false;
}

bool RemoveFile(const std::string& path, bool& removed, std::FILE* err, const char* program) {
    removed = false;
    if (::unlink(path.c_str()) == 0) {
        removed = true;
        return true;
    }
    // A file already gone is success with removed still false, which lets callers word their
    // message.
    if (errno == ENOENT) return true;
    std::fprintf(err, "%s: cannot remove %s: %s\n", program, path.c_str(), SystemError().c_str());
    return false;
}

// Accepts only an absolute path, as a relative one would depend on the working directory.
// "/home/ann" becomes "/home/ann/", so callers append names directly, and an empty result can only
// mean failure.
std::string UserHome(const std::string& home, std::FILE* err, const char* program) {
    if (home.empty() || home.front() != '/') {
        std::fprintf(err, "%s: HOME is not set to a folder: there is no per-user place to install into\n", program);
        return {};
    }
    return home.back() == '/' ? home : home + "/";
}

}  // namespace calmora::sdl
