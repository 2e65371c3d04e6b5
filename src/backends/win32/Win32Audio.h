// Sound on Windows: eight DirectSound channels, each a DirectSound object of its own bound to the
// show window with one secondary buffer, and the winmm sndPlaySoundA playback that serves when
// DirectSound cannot be set up. (The system mixes the eight objects of one process on the same
// device.)
#pragma once
#include <windows.h>

#include <mmsystem.h>
#include <dsound.h>

#include <array>
#include <cstdint>
#include <string>

#include "sound/AudioDevice.h"

namespace calmora::win32 {

class DirectSoundAudio final : public AudioDevice {
public:
    // The device is bound to `*owner` (the show window) when it is opened.
    explicit DirectSoundAudio(HWND* owner) : owner_(owner) {}
    ~DirectSoundAudio() override { Close(); }
    DirectSoundAudio(const DirectSoundAudio&) = delete;
    DirectSoundAudio& operator=(const DirectSoundAudio&) = delete;

    bool Open() override;
    void Close() override;
    void Load(int channel, const std::string& path) override;
    void LoadBytes(int channel, std::span<const uint8_t> wav) override;
    void SetVolume(int channel, int32_t hundredthsOfDb) override;
    void Play(int channel, bool loop) override;
    void Stop(int channel) override;

private:
    struct Channel {
        IDirectSound* Device = nullptr;
        IDirectSoundBuffer* Buffer = nullptr;
    };
    IDirectSoundBuffer* Buffer(int channel) const;
    void ReleaseBuffer(int channel);

    HWND* owner_;
    std::array<Channel, kChannels> channels_{};
};

// sndPlaySoundA, asynchronous and without the system's default sound.
class WinmmFallbackSound final : public FallbackSound {
public:
    void PlayFile(const std::string& path, bool loop) override;
    void StopFile() override;
};

}  // namespace calmora::win32
