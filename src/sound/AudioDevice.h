// What the sound player needs of the machine: eight playback channels, one per clip, and the
// system's simple one-sound-at-a-time playback that serves when the channels cannot be had.
// Backends: DirectSound and winmm on Windows, SDL2_mixer on Linux, a recording fake in the tests.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace calmora {

class AudioDevice {
public:
    static constexpr int kChannels = 8;

    virtual ~AudioDevice() = default;

    // Sets up all eight channels. False when any of them cannot be set up; the device is then
    // not used again except for Close.
    virtual bool Open() = 0;
    // Releases every channel (stopping it first). Never throws.
    virtual void Close() = 0;

    // Loads the WAV file at `path` into `channel` (0..7), replacing what it held. Throws
    // (any std::exception) when the file cannot be read or is no valid WAV.
    virtual void Load(int channel, const std::string& path) = 0;
    // The same for a WAV file's bytes in memory (copied: they need not outlive the call).
    virtual void LoadBytes(int channel, std::span<const uint8_t> wav) = 0;
    // Volume of the channel in hundredths of a decibel: 0 is full volume, -800 is -8 dB.
    virtual void SetVolume(int channel, int32_t hundredthsOfDb) = 0;
    // Plays the channel's clip once, or looping. A channel that already plays, or was stopped
    // part-way, goes on from where it is: it is not rewound. A channel with no clip stays silent.
    virtual void Play(int channel, bool loop) = 0;
    // Stops the channel where it is (a later Play resumes from there).
    virtual void Stop(int channel) = 0;
};

// The system's simple playback: one sound at a time, asynchronous. A file that cannot be played
// is silently not played (no default system sound).
class FallbackSound {
public:
    virtual ~FallbackSound() = default;
    // Replaces whatever plays by the WAV file at `path`, once or looping.
    virtual void PlayFile(const std::string& path, bool loop) = 0;
    // Stops the sound that plays, if any.
    virtual void StopFile() = 0;
};

}  // namespace calmora
