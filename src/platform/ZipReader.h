// Reading a zip archive held in memory, as the studio opens a zipped scene folder: the zips every
// system's "compress" and every zip tool make (entries stored or deflated), each entry checked
// against its CRC-32. Inflating needs zlib, which the Windows players do without: they open no zip.
#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "platform/Zip.h"

namespace calmora {

class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most the entries of an archive may hold unpacked, all together: a scene's picture, mask
// and clips, with room to spare, and far below what a small hostile archive could claim.
constexpr uint64_t kMaxZipUnpacked = 1024ull * 1024 * 1024;

// The archive's files in the order of its directory; folders (names ending in '/') are left
// out. Names are as stored, '/' between folders. Throws ZipError saying what is wrong: no zip,
// cut short, an entry encrypted or compressed otherwise than by deflate, a CRC that does not
// match, the zip64 form, or more than `maxUnpacked` bytes unpacked.
std::vector<ZipEntry> ReadZip(std::span<const uint8_t> bytes, uint64_t maxUnpacked = kMaxZipUnpacked);

// True when the bytes start as a zip archive does (a local entry, or an empty archive's end).
bool LooksLikeZip(std::span<const uint8_t> bytes);

}  // namespace calmora
