/*
 * Gives fuzz targets a disk area of their own and a way to stop on a broken expectation. The
 * scratch folder is created when first asked for, and fresh sub-folders are carved out of it by
 * name. Failures while creating folders or writing files end in an abort through Fail, whereas
 * reading reports a missing file to the caller, since that can be a legitimate outcome.
 */
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace calmora::fuzz {
namespace fs = std::filesystem;

void Fail(const char* file, int line, const std::string& what) {
    std::fprintf(stderr, "\n==fuzz check failed== %s:%d: %s\n", file, line, what.c_str());
    std::fflush(stderr);
    std::abort();
}

void Trace(const std::string& what) {
    // Read once, on the first call; any value turns tracing on, even an empty one.
    static const bool on = std::getenv("CALMORA_FUZZ_TRACE") != nullptr;
    if (on) std::fprintf(stderr, "[trace] %s\n", what.c_str());
}

namespace {

bool IsWritableFolder(const char* path) { return path != nullptr && *path != '\0' && ::access(path, W_OK | X_OK) == 0; }

// Memory-backed when possible: every run writes files, and a disk that discards blocks on each
// truncation slows a target down eightfold.
std::string MakeScratch() {
    // Each fallback is tried only if the choice before it fails the test, so a usable earlier
    // folder passes through unchanged. The last one is not tested here: mkdtemp reports it.
    const char* chosen = std::getenv("CALMORA_FUZZ_SCRATCH");
    if (!IsWritableFolder(chosen)) chosen = "/dev/shm";
    if (!IsWritableFolder(chosen)) chosen = std::getenv("TMPDIR");
    if (!IsWritableFolder(chosen)) chosen = "/tmp";
    std::string pattern = std::string(chosen) + "/calmora-fuzz-XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern then holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) Fail(__FILE__, __LINE__, "cannot create a scratch folder");
    return pattern;
}

struct Scratch {
    std::string path = MakeScratch();
    ~Scratch() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

const std::string& ScratchFolder() {
    // Destroyed on a normal exit; abort runs no destructors, so a failed check leaves the folder
    // behind.
    static Scratch scratch;
    return scratch.path;
}

std::string FreshSubFolder(const std::string& name) {
    const std::string path = ScratchFolder() + "/" + name;
    std::error_code ec;
    fs::remove_all(path, ec);
    fs::create_directory(path, ec);
    if (ec) Fail(__FILE__, __LINE__, "cannot create " + path);
    return path;
}

void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) Fail(__FILE__, __LINE__, "cannot write " + path);
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    // fclose comes first so the file is closed even after a short write, and because buffered
    // bytes may only fail to reach the disk here.
    if (std::fclose(f) != 0 || !ok) Fail(__FILE__, __LINE__, "cannot write " + path);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) { WriteBytes(path, bytes.data(), bytes.size()); }

void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

bool ReadBytes(const std::string& path, std::vector<uint8_t>& out) {
    // Cleared before opening, so a false return leaves out empty.
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order; sorting makes listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}

bool IsSymlink(const std::string& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link still gives true and a missing
    // path false.
    return fs::is_symlink(fs::symlink_status(path, ec));
}

}  // namespace calmora::fuzz
