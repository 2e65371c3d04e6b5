/*
 * Builds a zip archive in memory. WriteZip appends each entry's local header, name and data to the
 * output while it collects the matching directory records in a second buffer; that buffer follows
 * the last entry, and the end record closes the archive. Checksums and compression come from zlib.
 * Sizes and offsets too large for their 32-bit fields are refused, not cut.
 */
#include "platform/Zip.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include <zlib.h>

namespace calmora {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

constexpr uint32_t kDosDate = (0u << 9) | (1u << 5) | 1u;  // 1980-01-01
constexpr uint32_t kUtf8Names = 1u << 11;

uint32_t Checked(size_t value, const char* what) {
    if (value > 0xFFFFFFFFu) throw std::length_error(std::string("zip: ") + what + " beyond 4 GB");
    return static_cast<uint32_t>(value);
}

constexpr uint32_t kStored = 0;
constexpr uint32_t kDeflated = 8;

// Raw deflate at zlib's default level; empty when that would not be smaller than the entry
// itself, which is then stored (a JPEG, a clip).
std::vector<uint8_t> Deflated(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > 0xFFFFFFFFu) return {};
    z_stream stream{};
    // Negative window bits make zlib write raw deflate, without the zlib header and trailer that a
    // zip entry must not have.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::bad_alloc();
    }
    // deflateBound gives the worst case for this stream, so one call with Z_FINISH has room to
    // complete.
    std::vector<uint8_t> packed(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    const int status = deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END || packed.size() >= bytes.size()) return {};
    return packed;
}

}  // namespace

// `crc` carries the running value: passing the result for one piece along with the next piece
// gives the CRC of both joined.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
    // zlib's crc32 takes at most 4 GB a call (uInt).
    while (!bytes.empty()) {
        const size_t n = std::min<size_t>(bytes.size(), 0x40000000u);
        crc = static_cast<uint32_t>(crc32(crc, bytes.data(), static_cast<uInt>(n)));
        bytes = bytes.subspan(n);
    }
    return crc;
}

std::vector<uint8_t> WriteZip(const std::vector<ZipEntry>& entries) {
    if (entries.size() > 0xFFFF) throw std::length_error("zip: more than 65535 entries");
    std::vector<uint8_t> out;
    std::vector<uint8_t> directory;
    for (const ZipEntry& e : entries) {
        if (e.Name.size() > 0xFFFF) throw std::length_error("zip: a name longer than 65535 bytes");
        // Taken before the header is appended, since the directory record must point at the
        // header's first byte.
        const uint32_t offset = Checked(out.size(), "an entry");
        const uint32_t crc = Crc32(e.Bytes);
        const uint32_t size = Checked(e.Bytes.size(), "an entry");
        const std::vector<uint8_t> deflated = Deflated(e.Bytes);
        const uint32_t method = deflated.empty() ? kStored : kDeflated;
        // A view of one of the two buffers, not a copy, so `deflated` has to live until the data
        // is appended below.
        const std::span<const uint8_t> data = deflated.empty() ? std::span<const uint8_t>(e.Bytes) : deflated;
        const uint32_t packedSize = static_cast<uint32_t>(data.size());
        // Local header, then the central directory's record of the same entry.
        Put32(out, 0x04034B50u);
        Put16(out, 20);
        Put16(out, kUtf8Names);
        Put16(out, method);
        Put16(out, 0);
        Put16(out, kDosDate);
        Put32(out, crc);
        Put32(out, packedSize);
        Put32(out, size);
        Put16(out, static_cast<uint32_t>(e.Name.size()));
        Put16(out, 0);
        out.insert(out.end(), e.Name.begin(), e.Name.end());
        out.insert(out.end(), data.begin(), data.end());

        Put32(directory, 0x02014B50u);
        Put16(directory, (3u << 8) | 20u);  // made on Unix, so the modes below count
        Put16(directory, 20);
        Put16(directory, kUtf8Names);
        Put16(directory, method);
        Put16(directory, 0);
        Put16(directory, kDosDate);
        Put32(directory, crc);
        Put32(directory, packedSize);
        Put32(directory, size);
        Put16(directory, static_cast<uint32_t>(e.Name.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        // The Unix mode occupies the upper 16 bits of the external attributes.
        Put32(directory, 0100644u << 16);  // a regular file, rw-r--r--
        Put32(directory, offset);
        directory.insert(directory.end(), e.Name.begin(), e.Name.end());
    }
    // Where the directory will begin; read before the directory is appended, for the end record to
    // point at.
    const uint32_t start = Checked(out.size(), "the archive");
    out.insert(out.end(), directory.begin(), directory.end());
    Put32(out, 0x06054B50u);
    Put16(out, 0);
    Put16(out, 0);
    // The count for this disk, then the count for the whole archive; they are equal in a
    // single-part archive, and ReadZip insists on it.
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, Checked(directory.size(), "the directory"));
    Put32(out, start);
    Put16(out, 0);
    // Called just for its throw: the directory and end record can take the total past 4 GB
    // although `start` still fitted.
    Checked(out.size(), "the archive");
    return out;
}

}  // namespace calmora
