#include "platform/FileSystem.h"

#include <algorithm>
#include <atomic>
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

namespace {

// A name for the new file beside `target`: hidden, and unique to this process and this write.
// It is created exclusively, so a name that exists after all only moves on to the next one.
std::string TempNameBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return FolderOf(target) + "." + NameOf(target) + "." + std::to_string(ProcessId()) + "-" +
           std::to_string(counter.fetch_add(1)) + ".tmp";
}

constexpr int kTempNameTries = 100;

}  // namespace

#ifdef _WIN32
namespace {

// The file a link (a reparse point) leads to; the path itself when it is none. Empty when the
// link leads nowhere.
std::string FinalTarget(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return path;
    const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    char buffer[MAX_PATH * 4];
    const DWORD n = GetFinalPathNameByHandleA(file, buffer, sizeof buffer, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(file);
    if (n == 0 || n >= sizeof buffer) return {};
    const std::string final(buffer, n);
    if (final.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + final.substr(8);
    if (final.rfind("\\\\?\\", 0) == 0) return final.substr(4);
    return final;
}

bool WriteAllAndFlush(HANDLE file, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, content.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return FlushFileBuffers(file) != 0;
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, const std::string& content) {
    const std::string target = FinalTarget(path);
    if (target.empty()) return false;
    std::string temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int i = 0; i < kTempNameTries && file == INVALID_HANDLE_VALUE; ++i) {
        temp = TempNameBeside(target);
        // CREATE_NEW fails on any existing name, a link included, so nothing planted is followed.
        file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = WriteAllAndFlush(file, content);
    ok = CloseHandle(file) != 0 && ok;
    // MinGW's rename refuses an existing target; MoveFileEx replaces it in one step.
    ok = ok && MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) DeleteFileA(temp.c_str());
    return ok;
}
#else
namespace {

// Follows `path` through symbolic links to the file they lead to, which may not exist yet (a new
// file is then made there). Empty when the links run in a circle or cannot be read.
std::string FinalTarget(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        char buffer[4096];
        const ssize_t n = ::readlink(target.c_str(), buffer, sizeof buffer);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return {};
        const std::string link(buffer, static_cast<size_t>(n));
        target = link.front() == '/' ? link : FolderOf(target) + link;
    }
    return {};
}

bool WriteAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// After the rename the folder holds the new name; flushing it makes the rename itself last
// through a power cut. A folder that cannot be flushed still has the new file.
void FlushFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, const std::string& content) {
    const std::string target = FinalTarget(path);
    if (target.empty()) return false;
    struct stat old {};
    const bool existing = ::stat(target.c_str(), &old) == 0;
    if (!existing && errno != ENOENT) return false;
    if (existing && !S_ISREG(old.st_mode)) return false;
    // Created with no more rights than the old file has, so its content is never open to more
    // people than before; the exact bits follow below, past the umask.
    const mode_t createMode = existing ? (old.st_mode & 0777) : 0666;
    std::string temp;
    int fd = -1;
    for (int i = 0; i < kTempNameTries && fd < 0; ++i) {
        temp = TempNameBeside(target);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    if (existing) {
        // Best effort: a file system without owners or modes (FAT) refuses these, and the file
        // is still worth writing there.
        const bool otherOwner = old.st_uid != ::geteuid() || old.st_gid != ::getegid();
        if (otherOwner && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // A user may not give a file away: the new file stays this user's.
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0) {
            // The file system has no modes; the file keeps what it has.
        }
    }
    bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    FlushFolder(FolderOf(target));
    return true;
}
#endif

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
