// The package fuzzer's input: a 4-byte header that chooses the target list, then the bytes of the
// file to scan. Shared with the seed writer.
#pragma once
#include <cstdint>
#include <vector>

namespace calmora::fuzz {

struct PackageInputHeader {
    uint8_t Targets = 0;     // number of target names, taken modulo kMaxTargets + 1
    uint16_t EmptyMask = 0;  // bit i set: target i is an empty name (entry passed over)
    uint8_t Flags = 0;       // low 4 bits: index of a target that is a planted link (15: none);
                             // bit 4: every other target exists beforehand with stale content
};

constexpr int kMaxTargets = 11;
constexpr uint8_t kNoLink = 0x0F;
constexpr uint8_t kStaleTargets = 0x10;
constexpr size_t kPackageHeaderSize = 4;

inline std::vector<uint8_t> PackageInput(const PackageInputHeader& h, const std::vector<uint8_t>& file) {
    std::vector<uint8_t> out = {h.Targets, static_cast<uint8_t>(h.EmptyMask), static_cast<uint8_t>(h.EmptyMask >> 8), h.Flags};
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

inline PackageInputHeader ParsePackageHeader(const uint8_t* data) {
    PackageInputHeader h;
    h.Targets = static_cast<uint8_t>(data[0] % (kMaxTargets + 1));
    h.EmptyMask = static_cast<uint16_t>(data[1] | (data[2] << 8));
    h.Flags = data[3];
    return h;
}

}  // namespace calmora::fuzz
