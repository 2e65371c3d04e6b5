// A zip archive of stored (uncompressed) entries, which every unzip and every system's file
// manager opens; the pictures and clips it carries are compressed already. Also the CRC-32 the
// archive and PNG share.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace calmora {

uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

struct ZipEntry {
    std::string Name;  // a path inside the archive, '/' between folders, in UTF-8
    std::vector<uint8_t> Bytes;
};

// The archive's bytes, the entries in the order given, every one dated 1 January 1980 so that
// the same scene always gives the same archive. Throws std::length_error past the classic
// format's limits (65535 entries, 4 GB).
std::vector<uint8_t> WriteZip(const std::vector<ZipEntry>& entries);

}  // namespace calmora
