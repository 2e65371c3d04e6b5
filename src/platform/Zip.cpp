#include "platform/Zip.h"

#include <array>
#include <stdexcept>

namespace calmora {
namespace {

std::array<uint32_t, 256> CrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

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

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
    static const std::array<uint32_t, 256> table = CrcTable();
    crc = ~crc;
    for (const uint8_t b : bytes) crc = table[(crc ^ b) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

std::vector<uint8_t> WriteZip(const std::vector<ZipEntry>& entries) {
    if (entries.size() > 0xFFFF) throw std::length_error("zip: more than 65535 entries");
    std::vector<uint8_t> out;
    std::vector<uint8_t> directory;
    for (const ZipEntry& e : entries) {
        if (e.Name.size() > 0xFFFF) throw std::length_error("zip: a name longer than 65535 bytes");
        const uint32_t offset = Checked(out.size(), "an entry");
        const uint32_t crc = Crc32(e.Bytes);
        const uint32_t size = Checked(e.Bytes.size(), "an entry");
        // Local header, then the central directory's record of the same entry.
        Put32(out, 0x04034B50u);
        Put16(out, 20);
        Put16(out, kUtf8Names);
        Put16(out, 0);  // stored
        Put16(out, 0);
        Put16(out, kDosDate);
        Put32(out, crc);
        Put32(out, size);
        Put32(out, size);
        Put16(out, static_cast<uint32_t>(e.Name.size()));
        Put16(out, 0);
        out.insert(out.end(), e.Name.begin(), e.Name.end());
        out.insert(out.end(), e.Bytes.begin(), e.Bytes.end());

        Put32(directory, 0x02014B50u);
        Put16(directory, (3u << 8) | 20u);  // made on Unix, so the modes below count
        Put16(directory, 20);
        Put16(directory, kUtf8Names);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, kDosDate);
        Put32(directory, crc);
        Put32(directory, size);
        Put32(directory, size);
        Put16(directory, static_cast<uint32_t>(e.Name.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0100644u << 16);  // a regular file, rw-r--r--
        Put32(directory, offset);
        directory.insert(directory.end(), e.Name.begin(), e.Name.end());
    }
    const uint32_t start = Checked(out.size(), "the archive");
    out.insert(out.end(), directory.begin(), directory.end());
    Put32(out, 0x06054B50u);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, Checked(directory.size(), "the directory"));
    Put32(out, start);
    Put16(out, 0);
    Checked(out.size(), "the archive");
    return out;
}

}  // namespace calmora
