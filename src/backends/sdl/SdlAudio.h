// Audio of the Linux player: eight SDL2_mixer channels, and SDL's plain audio device as the simple
// one-sound playback.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "sound/AudioDevice.h"

struct Mix_Chunk;

namespace calmora::sdl {

class MixerAudioDevice final : public AudioDevice {
public:
    MixerAudioDevice() = default;
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    bool Open() override;
    void Close() override;
    void Load(int channel, const std::string& path) override;
    void LoadBytes(int channel, std::span<const uint8_t> wav) override;
    void SetVolume(int channel, int32_t hundredthsOfDb) override;
    void Play(int channel, bool loop) override;
    void Stop(int channel) override;

    // SDL_mixer's channel volume (0..128) for a level in hundredths of a decibel.
    static int MixerVolume(int32_t hundredthsOfDb);

private:
    bool subsystem_ = false;
    bool open_ = false;
    std::array<Mix_Chunk*, kChannels> chunks_{};
    std::array<bool, kChannels> paused_{};
};

class SdlFallbackSound final : public FallbackSound {
public:
    SdlFallbackSound();
    ~SdlFallbackSound() override;
    SdlFallbackSound(const SdlFallbackSound&) = delete;
    SdlFallbackSound& operator=(const SdlFallbackSound&) = delete;

    void PlayFile(const std::string& path, bool loop) override;
    void StopFile() override;

    struct Playing;

private:
    bool subsystem_ = false;
    unsigned device_ = 0;
    std::unique_ptr<Playing> playing_;  // read by the audio thread while the device is open
};

// The show's sound: SDL2_mixer's channels and SDL's simple playback, or, for a show that plays no
// sound (another plays it, or it has none), devices that open nothing.
std::unique_ptr<AudioDevice> MakeShowAudio(bool silent);
std::unique_ptr<FallbackSound> MakeShowFallback(bool silent);

}  // namespace calmora::sdl
