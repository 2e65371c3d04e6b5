/*
 * Turns clock readings into play calls for a scene's sound entries. Begin resets one state per
 * entry and notes which have a clip; each Update then compares elapsed whole seconds with the
 * entry's wait and calls back for those due. Both match states_ to entries by position, so Begin
 * comes first and the entries must keep their order.
 */
#include "sound/SoundSchedule.h"

#include <exception>

namespace calmora {

void SoundSchedule::Begin(std::span<const TSoundEntry> entries, TickSource& ticks, const std::function<int(int)>& add) {
    const size_t count = entries.size() < states_.size() ? entries.size() : states_.size();
    for (size_t i = 0; i < count; ++i) {
        TSoundState& state = states_[i];
        // A fresh state clears PlayedOnce, so a repeated Begin lets looping entries start again.
        state = TSoundState{};
        state.StartTick = ticks.Now();
        try {
            state.ClipIndex = add(static_cast<int>(i));
            if (state.ClipIndex < 0) continue;
            state.Active = true;
            // Bounds 5 and 8 give 5, 6 or 7 seconds.
            if (entries[i].PlayMode == kPlayRandomWaits) state.WaitSeconds = RandomRange(entries[i].MinInterval, entries[i].MaxInterval);
        } catch (const std::exception&) {
            // a clip that cannot be loaded stays silent
            state.Active = false;
        }
    }
}

void SoundSchedule::Update(std::span<const TSoundEntry> entries, TickSource& ticks, const std::function<bool(int, bool)>& play) {
    const size_t count = entries.size() < states_.size() ? entries.size() : states_.size();
    for (size_t i = 0; i < count; ++i) {
        TSoundState& state = states_[i];
        const uint32_t now = ticks.Now();
        // Whole seconds since the wait began, from the unsigned difference of the wrapping
        // counter: a wait that straddles the wrap runs out on time.
        const int64_t elapsed = TicksSince(state.StartTick, now) / 1000;
        if (!state.Active) continue;
        const TSoundEntry& entry = entries[i];
        bool due = false;
        switch (entry.PlayMode) {
            case kPlayLoop:
                due = !state.PlayedOnce;
                state.PlayedOnce = true;
                break;
            case kPlayRandomWaits:
                if (elapsed >= state.WaitSeconds) {
                    due = true;
                    state.StartTick = now;
                    state.WaitSeconds = RandomRange(entry.MinInterval, entry.MaxInterval);
                }
                break;
            case kPlayFixedInterval:
                if (elapsed >= entry.MinInterval) {
                    due = true;
                    // Counting from now drops missed plays: with an interval of 10, an update at
                    // 25 s plays once and the next is due at 35 s.
                    state.StartTick = now;
                }
                break;
            default:
                break;
        }
        // The state has already advanced, so a false return still counts this entry as played.
        if (due && !play(state.ClipIndex, entry.PlayMode == kPlayLoop)) return;
    }
}

}  // namespace calmora
