// One picture in memory shared with the compositor (wl_shm): XRGB8888, blue in the low byte as
// the engine's pixels are, in an anonymous file mapped once. Black when made. The compositor reads
// it from the commit that shows it until it says it is done (released); meanwhile it is Busy.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

struct wl_shm;
struct wl_buffer;

namespace calmora::wayland {

class ShmBuffer {
public:
    // nullptr when the memory cannot be had (the reason on stderr).
    static std::unique_ptr<ShmBuffer> Create(wl_shm* shm, int width, int height);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* Handle() const { return buffer_; }
    uint32_t* Row(int y) { return pixels_ + static_cast<ptrdiff_t>(y) * width_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    bool Busy() const { return busy_; }
    void Attached() { busy_ = true; }
    void Released() { busy_ = false; }

private:
    ShmBuffer() = default;

    wl_buffer* buffer_ = nullptr;
    uint32_t* pixels_ = nullptr;
    size_t bytes_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool busy_ = false;
};

}  // namespace calmora::wayland
