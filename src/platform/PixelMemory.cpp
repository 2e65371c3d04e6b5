/*
 * Hands out uninitialised pixel storage that releases itself through std::free, which suits both
 * the aligned and the plain allocation it may come from.
 */
#include "platform/PixelMemory.h"

#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace calmora {
#ifdef __linux__
namespace {
constexpr size_t kHugePage = 2u << 20;
}  // namespace
#endif

void PixelMemoryFree::operator()(uint32_t* p) const { std::free(p); }

PixelMemory AllocatePixels(size_t count) {
    if (count == 0) return PixelMemory();
    const size_t bytes = count * sizeof(uint32_t);
    void* p = nullptr;
#ifdef __linux__
    if (bytes >= 2 * kHugePage) {
        // aligned_alloc wants a multiple of the alignment, so 5 MB becomes 6 MB; if it fails,
        // malloc below is tried.
        const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        p = std::aligned_alloc(kHugePage, rounded);
        if (p != nullptr) ::madvise(p, rounded, MADV_HUGEPAGE);
    }
#endif
    if (p == nullptr) p = std::malloc(bytes);
    if (p == nullptr) throw std::bad_alloc();
    return PixelMemory(static_cast<uint32_t*>(p));
}

}  // namespace calmora
