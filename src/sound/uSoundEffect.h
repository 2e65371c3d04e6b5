// The clip player of a show: one channel per clip at a fixed -8 dB, or, when the channels cannot
// be set up, the simple playback that can only sound the first clip. Plus the schedule state of
// one sound entry and the random range its waits are drawn from.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sound/AudioDevice.h"

namespace calmora {

class TSoundEffect {
public:
    enum : uint8_t { kModeChannels = 0, kModeFallback = 2, kModeConstructing = 3 };

    // Opens the device's eight channels; when that fails the player uses `fallback` (Mode 2).
    // Never throws. Both objects must outlive the player.
    TSoundEffect(AudioDevice& device, FallbackSound& fallback);
    // StopAll, then the channels are released; errors are swallowed.
    ~TSoundEffect();
    TSoundEffect(const TSoundEffect&) = delete;
    TSoundEffect& operator=(const TSoundEffect&) = delete;

    // Appends a clip. With channels, loads it into channel (count - 1); a load error reaches the
    // caller and the name stays in the list (so later clips keep their channel numbers).
    void AddSound(const std::string& fileName);
    // The same for a clip held in memory (`wav`, copied by the device). The simple playback plays
    // files only, so in fallback mode such a clip stays silent.
    void AddSoundBytes(const std::string& name, std::span<const uint8_t> wav);
    // Plays clip `index` once or looping, not rewound; an index past the list does nothing. In
    // fallback mode only index 0 sounds.
    void Play(int index, bool loop);
    void StopAll();

    uint8_t Mode() const { return Mode_; }
    int Count() const { return static_cast<int>(Names.size()); }
    // Buffer volume in hundredths of a decibel for a volume in percent: 80 % gives -800.
    static int32_t VolumeToHundredthsDb(int32_t volume) { return volume * 40 - 4000; }

    std::vector<std::string> Names;
    int32_t Volume = 80;

private:
    AudioDevice& device_;
    FallbackSound& fallback_;
    uint8_t Mode_ = kModeConstructing;
};

// Schedule state of one sound entry.
struct TSoundState {
    bool Active = false;      // the clip file exists and was added to the player
    bool PlayedOnce = false;  // a play-mode-0 entry has been started
    // Tick count when the current wait began. Elapsed time is the unsigned 32-bit difference to
    // the current tick, so a wait that straddles the counter's wrap still runs out on time.
    uint32_t StartTick = 0;
    int64_t WaitSeconds = 0;  // current wait of a play-mode-1 entry
    int ClipIndex = -1;       // the player's index of this entry's clip
};

// Uniform in [min(a, b), max(a, b)); a when a == b. Uses the process-wide generator.
int64_t RandomRange(int32_t a, int32_t b);

}  // namespace calmora
