// A zip archive whose entries are deflated by zlib, or stored when that gains nothing (the
// pictures are compressed already), which every unzip and every system's file manager opens.
// Writing and reading zips needs zlib, which the Windows players do without: they make none.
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
