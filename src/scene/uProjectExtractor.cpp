/*
 * Finds, unpacks and builds scene packages: a marker, a 32-bit entry count, then a 32-bit size and
 * the bytes of each entry, appended to another file. The stored marker has its bytes raised by
 * one, so the plain constant inside a program is not taken for a package. MarkerScan does the
 * search both for files (FindPackage, then ExtractEntries) and for memory (ReadPackage, which
 * AppendScene also uses). Both readers report the first problem in the result's status and keep
 * what they read before it.
 */
#include "scene/uProjectExtractor.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/FileSystem.h"
#include "platform/LittleEndian.h"

namespace calmora {
namespace {

// Read through one fixed buffer; any size works as long as a marker straddling two reads is found.
constexpr size_t kChunk = size_t{64} * 1024;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The byte that starts a stored marker. A single byte in the program is harmless; the full raised
// marker is never held as a constant.
inline uint8_t Raised(int k) { return static_cast<uint8_t>(kPackageMarker[k] + 1); }

// Finds the first stored marker in bytes fed to it piece by piece (a marker may straddle two).
class MarkerScan {
public:
    static constexpr size_t kNotYet = SIZE_MAX;

    // The offset just past the marker's last byte within this piece, or kNotYet.
    size_t Feed(const uint8_t* b, size_t n) {
        const uint8_t first = Raised(0);
        size_t i = 0;
        while (i < n) {
            if (k_ == 0) {
                const void* hit = std::memchr(b + i, first, n - i);
                if (hit == nullptr) return kNotYet;
                i = static_cast<size_t>(static_cast<const uint8_t*>(hit) - b) + 1;
                k_ = 1;
                continue;
            }
            // Compare the stored byte lowered by one with the plain marker.
            if (static_cast<uint8_t>(b[i] - 1) == static_cast<uint8_t>(kPackageMarker[k_])) {
                ++i;
                if (++k_ == kMarkerLength) return i;
            } else {
                // i is not advanced, because the byte that failed may itself start a marker. Given
                // two raised first bytes in a row, the second fails as marker byte 1 and is then
                // found as byte 0.
                k_ = 0;  // '{' occurs once in the marker, so a restart needs no back-tracking
            }
        }
        return kNotYet;
    }

private:
    // Marker bytes matched so far, kept between calls so that a match can go on in the next piece.
    int k_ = 0;
};

}  // namespace

// position receives the offset of the count field, just past the marker; both outputs stay
// untouched when the result is false.
bool FindPackage(const std::string& fileName, int64_t& position, int32_t& count) {
    FilePtr f(std::fopen(fileName.c_str(), "rb"));
    if (!f) return false;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kChunk]);
    MarkerScan scan;
    int64_t examined = 0;
    size_t n;
    while ((n = std::fread(buffer.get(), 1, kChunk, f.get())) > 0) {
        const size_t end = scan.Feed(buffer.get(), n);
        if (end != MarkerScan::kNotYet) {
            // end is relative to the current chunk: 10 in the second one, after a full first,
            // gives 65536 + 10 = 65546.
            const int64_t at = examined + static_cast<int64_t>(end);
            int32_t value = 0;
            // The chunk read has usually gone past the count, or cut it in two, so it is read
            // again from its own offset.
            if (!SeekFile(f.get(), at) || !ReadLe32(f.get(), value)) return false;
            position = at;
            count = value;
            return true;
        }
        examined += static_cast<int64_t>(n);
    }
    return false;
}

PackageLocation FindPackage(const std::string& fileName) {
    PackageLocation location;
    location.Found = FindPackage(fileName, location.Position, location.Count);
    return location;
}

ExtractResult ExtractEntries(const std::string& fileName, const std::vector<std::string>& targetNames) {
    const PackageLocation location = FindPackage(fileName);
    if (!location.Found) throw PackageError("no scene package was found in " + fileName);
    FilePtr in(std::fopen(fileName.c_str(), "rb"));
    int32_t count = 0;
    if (!in || !SeekFile(in.get(), location.Position) || !ReadLe32(in.get(), count)) {
        throw PackageError("the scene package in " + fileName + " cannot be read");
    }
    ExtractResult result;
    // The first failure wins. WriteFailed is set apart from it, so a write error still shows after
    // an earlier failure.
    auto fail = [&result](ExtractStatus status, const std::string& message) {
        if (result.Status == ExtractStatus::Complete) {
            result.Status = status;
            result.Message = message;
        }
    };
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kChunk]);
    bool ended = false;  // once the package ends, later targets are created empty
    // Offset of the next size field, tracked here so that a skipped entry can be passed with one
    // seek.
    int64_t position = location.Position + 4;
    for (size_t i = 0; i < targetNames.size() && static_cast<int64_t>(i) < count; ++i) {
        const std::string& target = targetNames[i];
        int32_t size = 0;
        if (!ended && !ReadLe32(in.get(), size)) {
            ended = true;
            fail(ExtractStatus::EndedEarly, "the package ends before entry " + std::to_string(i));
        }
        if (!ended && size < 0) {
            ended = true;
            fail(ExtractStatus::BadSize, "entry " + std::to_string(i) + " has a negative size (" + std::to_string(size) + ")");
        }
        if (!ended) position += 4;
        FilePtr out;
        if (!target.empty()) {
            out.reset(CreateTargetFile(target));
            if (!out) {
                result.WriteFailed = true;
                fail(ExtractStatus::TargetFailed, "cannot write " + target);
            }
        }
        if (ended) continue;
        if (!out) {
            // Passed over (or not writable): read past the entry's bytes.
            position += size;
            if (!SeekFile(in.get(), position)) ended = true;
            continue;
        }
        int64_t written = 0;
        while (written < size) {
            const int64_t left = size - written;
            const size_t want = left < static_cast<int64_t>(kChunk) ? static_cast<size_t>(left) : kChunk;
            const size_t got = std::fread(buffer.get(), 1, want, in.get());
            if (got == 0) break;
            // A failed write does not stop the copy: reading on leaves the input at the next
            // entry, so later targets can still be extracted.
            if (std::fwrite(buffer.get(), 1, got, out.get()) != got) {
                result.WriteFailed = true;
                fail(ExtractStatus::TargetFailed, "cannot write " + target);
            }
            written += static_cast<int64_t>(got);
        }
        position += written;
        if (written < size) {
            ended = true;
            fail(ExtractStatus::EndedEarly, "the package ends inside entry " + std::to_string(i));
        }
        // fclose writes out buffered bytes, so a full disk may show up only here. release keeps
        // FilePtr from closing the file a second time.
        if (std::fclose(out.release()) != 0) {
            result.WriteFailed = true;
            fail(ExtractStatus::TargetFailed, "cannot write " + target);
        }
    }
    return result;
}

PackageEntries ReadPackage(std::span<const uint8_t> file, int32_t maxEntries) {
    PackageEntries result;
    MarkerScan scan;
    const size_t end = scan.Feed(file.data(), file.size());
    // A marker with fewer than four bytes after it has no count and is treated as no package.
    if (end == MarkerScan::kNotYet || file.size() - end < 4) return result;
    result.Found = true;
    result.Count = static_cast<int32_t>(LoadLe32(file.data() + end));
    auto fail = [&result](ExtractStatus status, const std::string& message) {
        if (result.Status == ExtractStatus::Complete) {
            result.Status = status;
            result.Message = message;
        }
    };
    size_t position = end + 4;
    const int32_t wanted = std::min(result.Count, maxEntries);
    for (int32_t i = 0; i < wanted; ++i) {
        // position never exceeds file.size(), since each advance is checked or clamped first, so
        // this unsigned subtraction cannot wrap.
        if (file.size() - position < 4) {
            fail(ExtractStatus::EndedEarly, "the package ends before entry " + std::to_string(i));
            break;
        }
        const int32_t size = static_cast<int32_t>(LoadLe32(file.data() + position));
        position += 4;
        if (size < 0) {
            fail(ExtractStatus::BadSize, "entry " + std::to_string(i) + " has a negative size (" + std::to_string(size) + ")");
            break;
        }
        // A stored size of 100 with 30 bytes left yields a 30-byte view, which is kept, and then
        // EndedEarly. The views point into file, whose bytes must outlive the result.
        const size_t length = std::min(static_cast<size_t>(size), file.size() - position);
        result.Entries.push_back(file.subspan(position, length));
        position += length;
        if (length < static_cast<size_t>(size)) {
            fail(ExtractStatus::EndedEarly, "the package ends inside entry " + std::to_string(i));
            break;
        }
    }
    return result;
}

std::optional<std::vector<uint8_t>> AppendScene(std::span<const uint8_t> player, std::vector<uint8_t> projectFile,
                                                const std::vector<std::vector<uint8_t>>& clips) {
    // Readers stop at the first marker, so a second package behind an existing one would not be
    // reached.
    if (ReadPackage(player, 1).Found) return std::nullopt;
    // Slots below kFirstClipEntry that get no data are stored with size 0, which keeps clip i at
    // entry kFirstClipEntry + i.
    std::vector<std::vector<uint8_t>> entries(kFirstClipEntry);
    entries[kProjectEntry] = std::move(projectFile);
    entries.insert(entries.end(), clips.begin(), clips.end());
    const std::vector<uint8_t> package = BuildPackage(entries);
    std::vector<uint8_t> out(player.begin(), player.end());
    out.insert(out.end(), package.begin(), package.end());
    return out;
}

std::vector<uint8_t> BuildPackage(const std::vector<std::vector<uint8_t>>& entries) {
    std::vector<uint8_t> out;
    // Raise the marker here, at run time, so that no program of ours holds the stored form.
    volatile int raise = 1;
    // Reading raise through volatile keeps the sum from being folded into a constant.
    for (int k = 0; k < kMarkerLength; ++k) out.push_back(static_cast<uint8_t>(kPackageMarker[k] + raise));
    AppendLe32(out, static_cast<uint32_t>(entries.size()));
    for (const auto& entry : entries) {
        // Both readers take this size as signed, so an entry has to stay below 2 GiB to be
        // accepted.
        AppendLe32(out, static_cast<uint32_t>(entry.size()));
        out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
}

}  // namespace calmora
