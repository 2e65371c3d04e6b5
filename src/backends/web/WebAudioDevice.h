// The studio's eight channels: the schedule's requests written down for the page, which plays
// them through Web Audio. The clip bytes stay here until the page has taken them.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sound/AudioDevice.h"

namespace calmora {

// One request, as the page reads it: three 32-bit numbers.
struct SoundCommand {
    enum : int32_t { kLoad = 0, kStop = 1, kPlayOnce = 2, kPlayLoop = 3 };
    int32_t Kind = kLoad;
    int32_t Channel = 0;
    int32_t HundredthsOfDb = 0;  // the channel's volume when it plays
};

class WebAudioDevice final : public AudioDevice {
public:
    bool Open() override { return true; }
    void Close() override;
    // Files do not exist in a browser: only clips in memory are loaded.
    void Load(int channel, const std::string& path) override;
    void LoadBytes(int channel, std::span<const uint8_t> wav) override;
    void SetVolume(int channel, int32_t hundredthsOfDb) override;
    void Play(int channel, bool loop) override;
    void Stop(int channel) override;

    // The requests since the page last took them, and forgetting them.
    const std::vector<SoundCommand>& Commands() const { return commands_; }
    void ClearCommands() { commands_.clear(); }
    // The WAV bytes channel `channel` holds (empty when none).
    std::span<const uint8_t> Clip(int channel) const;

private:
    static bool Valid(int channel) { return channel >= 0 && channel < kChannels; }

    std::array<std::vector<uint8_t>, kChannels> clips_{};
    std::array<int32_t, kChannels> volumes_{};
    std::vector<SoundCommand> commands_;
};

// The simple playback never serves in a browser: the eight channels always open.
class NoFallbackSound final : public FallbackSound {
public:
    void PlayFile(const std::string& /*path*/, bool /*loop*/) override {}
    void StopFile() override {}
};

}  // namespace calmora
