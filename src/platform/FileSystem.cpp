#include "platform/FileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace calmora {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

template <typename Container>
bool ReadInto(const std::string& path, Container& out) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    out.clear();
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
        out.insert(out.end(), buffer, buffer + n);
    }
    return std::ferror(f.get()) == 0;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& out) { return ReadInto(path, out); }
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) { return ReadInto(path, out); }

bool WriteWholeFile(const std::string& path, const void* data, size_t size) {
    FilePtr f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;
    if (size > 0 && std::fwrite(data, 1, size, f.get()) != size) return false;
    return std::fclose(f.release()) == 0;
}

bool FileExists(const std::string& path) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
#else
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
#endif
}

std::FILE* CreateTargetFile(const std::string& path) {
    if (path.empty()) return nullptr;
#ifdef _WIN32
    return std::fopen(path.c_str(), "wb");
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    if (f == nullptr) ::close(fd);
    return f;
#endif
}

void DeleteFileIfExists(const std::string& path) {
    if (!path.empty()) std::remove(path.c_str());
}

int64_t FileSize(const std::string& path) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) return -1;
#ifdef _WIN32
    if (_fseeki64(f.get(), 0, SEEK_END) != 0) return -1;
    return _ftelli64(f.get());
#else
    if (fseeko(f.get(), 0, SEEK_END) != 0) return -1;
    return static_cast<int64_t>(ftello(f.get()));
#endif
}

bool SeekFile(std::FILE* f, int64_t position) {
#ifdef _WIN32
    return _fseeki64(f, position, SEEK_SET) == 0;
#else
    return fseeko(f, static_cast<off_t>(position), SEEK_SET) == 0;
#endif
}

int64_t FileLength(std::FILE* f) {
    int64_t size = -1;
#ifdef _WIN32
    if (_fseeki64(f, 0, SEEK_END) == 0) size = _ftelli64(f);
#else
    if (fseeko(f, 0, SEEK_END) == 0) size = ftello(f);
#endif
    if (!SeekFile(f, 0)) return -1;
    return size;
}

int ProcessId() {
#ifdef _WIN32
    return static_cast<int>(GetCurrentProcessId());
#else
    return static_cast<int>(::getpid());
#endif
}

bool SettingsBesideProgram() {
#ifdef _WIN32
    return true;
#else
    return false;
#endif
}

bool MakeFolders(const std::string& path, unsigned mode) {
#ifdef _WIN32
    (void)mode;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            const std::string part = path.substr(0, i);
            if (!CreateDirectoryA(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
                if (part.size() > 2 || part.back() != ':') return false;  // "C:" itself cannot be made
            }
        }
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string part = path.substr(0, i);
            if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
#endif
}

std::string ExecutablePath() {
#ifdef _WIN32
    char buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    return std::string(buffer, n);
#else
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return std::string(buffer, static_cast<size_t>(n));
#endif
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

#ifdef _WIN32
std::string TempFolder() {
    char buffer[256];
    const DWORD n = GetTempPathA(sizeof buffer, buffer);
    if (n == 0 || n >= sizeof buffer) return {};
    return std::string(buffer, n);
}

std::string ConfigFolder() { return FolderOf(ExecutablePath()); }
#else
namespace {

// A folder that only this user can enter: made with 0700 when missing, refused when it is a link,
// belongs to someone else, or is open to others.
bool PrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    if ((st.st_mode & 0077) != 0) return ::chmod(path.c_str(), 0700) == 0;
    return true;
}

}  // namespace

std::string TempFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
        const std::string folder = std::string(runtime) + "/calmora";
        if (PrivateFolder(folder)) return folder + "/";
    }
    std::string base = "/tmp";
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && tmp[0] == '/') base = tmp;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const std::string folder = base + "/calmora-" + std::to_string(::getuid());
    if (PrivateFolder(folder)) return folder + "/";
    return {};
}

std::string ConfigFolder() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        base = std::string(home) + "/.config";
    } else {
        return {};
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const std::string folder = base + "/calmora";
    MakeFolders(folder, 0700);
    return folder + "/";
}
#endif

}  // namespace calmora
