/*
 * Unpacks a zip archive held in memory by way of the directory at its end. ReadZip finds the end
 * record, follows it to the directory and takes each entry's sizes, method, flags and CRC from
 * there; the local header is used to confirm the entry's place and to find where its data starts.
 * Size limits are checked before an entry is unpacked and the CRC afterwards. A failed check
 * throws, so the caller gets no partial list.
 */
#include "platform/ZipReader.h"

#include <string>

#include <zlib.h>

#include "platform/LittleEndian.h"

namespace calmora {
namespace {

constexpr uint32_t kLocalSignature = 0x04034B50u;
constexpr uint32_t kCentralSignature = 0x02014B50u;
constexpr uint32_t kEndSignature = 0x06054B50u;
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr uint16_t kEncrypted = 1u << 0;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
// Deflate packs at most 1032 bytes into one (a 258-byte match costs at least two bits), so an
// entry that claims more than that is damaged or hostile: refused before its memory is taken.
constexpr uint64_t kMostDeflateRatio = 1032;
// With this allowance, 2 packed bytes may claim up to 2 * 1032 + 64 = 2128 bytes.
constexpr uint64_t kDeflateSlack = 64;

// The end record: the last signature whose comment reaches exactly to the end of the archive
// (a comment may hold the signature's bytes too, so the first one found from the end may lie).
size_t FindEnd(std::span<const uint8_t> bytes) {
    if (bytes.size() < kEndSize) throw ZipError("not a zip archive (too short)");
    // The comment's length is a 16-bit field, so the end record starts at most 22 + 65535 bytes
    // before the end.
    const size_t lowest = bytes.size() >= kEndSize + 0xFFFF ? bytes.size() - kEndSize - 0xFFFF : 0;
    // The test uses the old value and then steps down, so the body sees size - 22 first and
    // `lowest` last, and the unsigned index never wraps inside it.
    for (size_t at = bytes.size() - kEndSize + 1; at-- > lowest;) {
        if (LoadLe32(&bytes[at]) == kEndSignature && at + kEndSize + LoadLe16(&bytes[at + 20]) == bytes.size()) return at;
    }
    throw ZipError("not a zip archive (no end of its directory)");
}

std::vector<uint8_t> Inflate(std::span<const uint8_t> packed, size_t size, const std::string& name) {
    // One byte more than the directory says: a stream that inflates to more shows as such, and
    // the buffer is never empty (zlib refuses a null output).
    std::vector<uint8_t> out(size + 1);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw ZipError(name + ": cannot start inflating");
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = out.data();
    // ReadZip has refused a size of 0xFFFFFFFF, so size + 1 still fits this 32-bit field.
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    const size_t produced = stream.total_out;
    inflateEnd(&stream);
    // Both tests are needed: a complete stream may hold fewer bytes than the directory says, or
    // one more, which fills the spare byte.
    if (status != Z_STREAM_END || produced != size) throw ZipError(name + ": the compressed data is damaged");
    out.resize(size);
    return out;
}

}  // namespace

bool LooksLikeZip(std::span<const uint8_t> bytes) {
    return bytes.size() >= 4 && (LoadLe32(bytes.data()) == kLocalSignature || LoadLe32(bytes.data()) == kEndSignature);
}

std::vector<ZipEntry> ReadZip(std::span<const uint8_t> bytes, uint64_t maxUnpacked) {
    const size_t end = FindEnd(bytes);
    const uint8_t* e = &bytes[end];
    const uint16_t count = LoadLe16(e + 10);
    const uint32_t directorySize = LoadLe32(e + 12);
    const uint32_t directoryOffset = LoadLe32(e + 16);
    if (LoadLe16(e + 4) != 0 || LoadLe16(e + 6) != 0 || LoadLe16(e + 8) != count) {
        throw ZipError("a zip archive split over several files is not read");
    }
    // Zip64 fills a field with ones to say that its real value is kept elsewhere.
    if (count == 0xFFFF || directorySize == 0xFFFFFFFFu || directoryOffset == 0xFFFFFFFFu) {
        throw ZipError("the zip64 form is not read: zip the folder again as a plain zip");
    }
    // Added in 64 bits so that the sum cannot wrap; the directory must finish before the end
    // record begins.
    if (uint64_t{directoryOffset} + directorySize > end) throw ZipError("the zip archive is cut short (its directory lies past its end)");

    std::vector<ZipEntry> entries;
    uint64_t unpacked = 0;
    size_t at = directoryOffset;
    for (uint16_t i = 0; i < count; ++i) {
        // Bounded by `end`, not by the size of the archive, so no directory record can run into
        // the end record.
        if (at + kCentralSize > end || LoadLe32(&bytes[at]) != kCentralSignature) {
            throw ZipError("the zip archive's directory is damaged (entry " + std::to_string(i + 1) + ")");
        }
        const uint8_t* c = &bytes[at];
        const uint16_t flags = LoadLe16(c + 8);
        const uint16_t method = LoadLe16(c + 10);
        const uint32_t crc = LoadLe32(c + 16);
        const uint32_t packedSize = LoadLe32(c + 20);
        const uint32_t size = LoadLe32(c + 24);
        const size_t nameLength = LoadLe16(c + 28);
        // Records vary in length: 46 fixed bytes, then name, extra field and comment. An 8-byte
        // name with neither of the others puts the next record 54 bytes on.
        const size_t record = kCentralSize + nameLength + LoadLe16(c + 30) + LoadLe16(c + 32);
        const uint32_t localOffset = LoadLe32(c + 42);
        if (at + record > end) throw ZipError("the zip archive's directory is damaged (entry " + std::to_string(i + 1) + ")");
        std::string name(reinterpret_cast<const char*>(c + kCentralSize), nameLength);
        // Moved on before the folder test, so that `continue` leaves `at` on the next record.
        at += record;
        if (!name.empty() && name.back() == '/') continue;
        if (packedSize == 0xFFFFFFFFu || size == 0xFFFFFFFFu || localOffset == 0xFFFFFFFFu) {
            throw ZipError(name + ": the zip64 form is not read: zip the folder again as a plain zip");
        }
        if ((flags & kEncrypted) != 0) throw ZipError(name + " is encrypted: zip the folder again without a password");
        if (method != kStored && method != kDeflated) {
            throw ZipError(name + " is compressed by method " + std::to_string(method) +
                           "; only stored and deflated entries are read: zip the folder again with a common zip tool");
        }
        // Stored data is copied as it stands, so equal sizes make the copy exactly as long as the
        // total below counts.
        if (method == kStored && packedSize != size) throw ZipError(name + ": the zip archive's directory is damaged");
        if (method == kDeflated && size > uint64_t{packedSize} * kMostDeflateRatio + kDeflateSlack) {
            throw ZipError(name + ": the zip archive's directory is damaged (it claims more than the packed data can hold)");
        }
        // The claimed size is counted before anything is unpacked, so an archive over the limit is
        // refused before the entry that exceeds it takes memory.
        unpacked += size;
        if (unpacked > maxUnpacked) {
            throw ZipError("the zip archive unpacks to more than " + std::to_string(maxUnpacked / (1024ULL * 1024)) +
                           " MB, more than a scene holds");
        }
        if (uint64_t{localOffset} + kLocalSize > bytes.size() || LoadLe32(&bytes[localOffset]) != kLocalSignature) {
            throw ZipError(name + ": the zip archive is damaged (no entry where its directory points)");
        }
        // The local header has name and extra lengths of its own, and its extra field may differ
        // from the directory's, so the start of the data is worked out from these.
        const uint64_t data = uint64_t{localOffset} + kLocalSize + LoadLe16(&bytes[localOffset + 26]) + LoadLe16(&bytes[localOffset + 28]);
        if (data + packedSize > bytes.size()) throw ZipError(name + ": the zip archive is cut short");
        const std::span<const uint8_t> packed = bytes.subspan(static_cast<size_t>(data), packedSize);
        // `name` is moved from here, so the messages below use entry.Name.
        ZipEntry entry{std::move(name), {}};
        entry.Bytes = method == kStored ? std::vector<uint8_t>(packed.begin(), packed.end()) : Inflate(packed, size, entry.Name);
        if (Crc32(entry.Bytes) != crc) throw ZipError(entry.Name + ": the zip archive is damaged (its CRC does not match)");
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace calmora
