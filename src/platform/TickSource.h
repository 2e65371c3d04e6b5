// Millisecond time as the show sees it: a 32-bit counter that may wrap. Injected everywhere, so a
// fake clock makes every frame reproducible.
#pragma once
#include <cstdint>

namespace calmora {

class TickSource {
public:
    virtual ~TickSource() = default;
    virtual uint32_t Now() = 0;
    virtual void Sleep(uint32_t ms) = 0;
};

// The system's monotonic millisecond counter.
class SystemTickSource final : public TickSource {
public:
    uint32_t Now() override;
    void Sleep(uint32_t ms) override;
};

// Stands still until told to move; Sleep advances it.
class FakeTickSource final : public TickSource {
public:
    explicit FakeTickSource(uint32_t start = 0) : now_(start) {}
    uint32_t Now() override { return now_; }
    void Sleep(uint32_t ms) override { now_ += ms; }
    void Advance(uint32_t ms) { now_ += ms; }
    void Set(uint32_t now) { now_ = now; }

private:
    uint32_t now_;
};

// The process's real clock.
TickSource& SystemTicks();

// Elapsed milliseconds between two readings of a wrapping 32-bit counter.
inline uint32_t TicksSince(uint32_t earlier, uint32_t now) { return now - earlier; }

}  // namespace calmora
