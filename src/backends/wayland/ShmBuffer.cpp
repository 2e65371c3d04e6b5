/*
 * Creates a pixel buffer that the process and the compositor both map, by way of an anonymous
 * file. Create sizes the file, maps it for drawing, wraps it in a wl_buffer and listens for the
 * release event, which clears the busy mark through Released. The destructor gives back the
 * protocol object and then the mapping.
 */
#include "backends/wayland/ShmBuffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace calmora::wayland {
namespace {

void OnRelease(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->Released(); }
const wl_buffer_listener kBufferListener = {OnRelease};

}  // namespace

std::unique_ptr<ShmBuffer> ShmBuffer::Create(wl_shm* shm, int width, int height) {
    std::unique_ptr<ShmBuffer> self(new ShmBuffer());
    self->width_ = width;
    self->height_ = height;
    // Four bytes to a pixel and no padding between rows: 1920x1080 gives a stride of 7680 and
    // 8294400 bytes.
    const size_t stride = static_cast<size_t>(width) * 4;
    self->bytes_ = stride * static_cast<size_t>(height);
    const int fd = memfd_create("calmora-frame", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(self->bytes_)) != 0) {
        std::fprintf(stderr, "calmora-player: no shared memory for a %dx%d frame: %s\n", width, height, std::strerror(errno));
        if (fd >= 0) close(fd);
        return nullptr;
    }
    void* memory = mmap(nullptr, self->bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        std::fprintf(stderr, "calmora-player: the %dx%d frame's memory cannot be mapped: %s\n", width, height, std::strerror(errno));
        close(fd);
        return nullptr;
    }
    self->pixels_ = static_cast<uint32_t*>(memory);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(self->bytes_));
    self->buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory; the compositor has its own mapping of the file.
    wl_shm_pool_destroy(pool);
    // The mapping and the pool request each hold the file on their own, so the descriptor can go.
    close(fd);
    wl_buffer_add_listener(self->buffer_, &kBufferListener, self.get());
    return self;
}

ShmBuffer::~ShmBuffer() {
    if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
    if (pixels_ != nullptr) munmap(pixels_, bytes_);
}

}  // namespace calmora::wayland
