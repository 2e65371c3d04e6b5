// When each sound entry of a scene plays: a play-mode-0 entry once, looping, from the start; a
// play-mode-1 entry after random waits of MinInterval to MaxInterval seconds; a play-mode-2 entry
// every MinInterval seconds. The show and the studio's preview share it, so an author hears in
// the browser what the players will play.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/TickSource.h"
#include "scene/uCommonConst.h"
#include "sound/uSoundEffect.h"

namespace calmora {

class SoundSchedule {
public:
    // Begins every entry's wait at the clock's reading. `add(i)` loads entry i's clip into the
    // player and returns its index there, -1 when the entry has no clip; a throw from it leaves
    // that entry silent. A play-mode-1 entry with a clip draws its first wait.
    void Begin(std::span<const TSoundEntry> entries, TickSource& ticks, const std::function<int(int)>& add);
    // Plays every entry that is due by the clock (read anew for each entry), its wait begun anew:
    // `play(clip, loop)` returns false when the caller must stop at once (the show was closed).
    void Update(std::span<const TSoundEntry> entries, TickSource& ticks, const std::function<bool(int, bool)>& play);

    const TSoundState& State(int entry) const { return states_[static_cast<size_t>(entry)]; }

private:
    std::array<TSoundState, kSoundSlots> states_{};
};

}  // namespace calmora
