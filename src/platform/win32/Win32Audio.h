// Sound on Windows: eight DirectSound secondary buffers on one device, and the winmm
// sndPlaySoundA playback that serves when DirectSound cannot be set up.
//
// One device with eight buffers rather than eight devices: each clip still has a channel of its
// own (its buffer: own volume, own loop flag, own play position), and one device means one mixer
// and one stream to the sound card instead of eight competing for it.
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
    void SetVolume(int channel, int32_t hundredthsOfDb) override;
    void Play(int channel, bool loop) override;
    void Stop(int channel) override;

private:
    IDirectSoundBuffer* Buffer(int channel) const;
    void ReleaseBuffer(int channel);

    HWND* owner_;
    IDirectSound* device_ = nullptr;
    std::array<IDirectSoundBuffer*, kChannels> buffers_{};
};

// sndPlaySoundA, asynchronous and without the system's default sound.
class WinmmFallbackSound final : public FallbackSound {
public:
    void PlayFile(const std::string& path, bool loop) override;
    void StopFile() override;
};

}  // namespace calmora::win32
