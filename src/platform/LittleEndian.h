// Little-endian numbers in byte buffers and files: the byte order of every format we read and
// write (project files, packages, WAV), whatever the processor's own.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

namespace calmora {

inline uint32_t LoadLe32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint16_t LoadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline void AppendLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void AppendLe16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// False when the file ends first.
inline bool ReadLe32(std::FILE* f, int32_t& value) {
    uint8_t b[4];
    if (std::fread(b, 1, 4, f) != 4) return false;
    value = static_cast<int32_t>(LoadLe32(b));
    return true;
}

}  // namespace calmora
