// The two archive formats a Debian package is made of, written in memory: a POSIX (ustar) tar
// and the `ar` archive around its members. Portable, so that the studio's module makes the same
// package in a browser as `calmora pack --deb` makes with dpkg-deb.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace calmora {

struct TarEntry {
    std::string Path;  // "./usr/bin/x"; a folder's ends with '/'
    uint32_t Mode = 0644;
    std::vector<uint8_t> Bytes;  // empty for a folder
};

// A tar of the entries in the order given, owned by root:root, dated `mtime` (seconds since
// 1970); throws std::length_error for a path ustar cannot hold.
std::vector<uint8_t> WriteTar(const std::vector<TarEntry>& entries, uint64_t mtime);

struct ArMember {
    std::string Name;  // at most 15 characters
    std::vector<uint8_t> Bytes;
};

// An `ar` archive of the members in order, as dpkg-deb writes a package.
std::vector<uint8_t> WriteAr(const std::vector<ArMember>& members, uint64_t mtime);

}  // namespace calmora
