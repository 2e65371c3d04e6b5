// Storage for pixels. Pictures of several megabytes are allocated in huge pages where the system
// offers them: touching fresh 4 KB pages one by one costs more than decoding the picture itself on
// some virtual machines.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace calmora {

struct PixelMemoryFree {
    void operator()(uint32_t* p) const;
};
using PixelMemory = std::unique_ptr<uint32_t[], PixelMemoryFree>;

// Uninitialised storage for `count` pixels (null for 0).
PixelMemory AllocatePixels(size_t count);

}  // namespace calmora
