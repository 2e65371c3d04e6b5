/*
 * Plays WAV clips on a fixed set of DirectSound channels, with winmm playback of a file by path as
 * the simpler alternative. Open gives each channel its own device; LoadBytes then parses a clip,
 * copies it into a new secondary buffer and puts that in the channel, and Play, Stop and SetVolume
 * act on whatever buffer the channel holds. Loading throws on failure, while the playback calls
 * ignore a channel that is empty or out of range.
 */
#include "backends/win32/Win32Audio.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Wav.h"

namespace calmora::win32 {

// Closing first makes a second Open start from empty channels, so clips loaded before it are gone
// and must be loaded again.
bool DirectSoundAudio::Open() {
    Close();
    // The window is read through the pointer at each Open, so it may be created after this object.
    // SetCooperativeLevel needs a window, hence the desktop when there is none yet.
    HWND owner = owner_ != nullptr ? *owner_ : nullptr;
    if (owner == nullptr) owner = GetDesktopWindow();
    // All eight channels or none: a show plays through DirectSound only when every channel is there.
    for (Channel& channel : channels_) {
        IDirectSound* device = nullptr;
        if (FAILED(DirectSoundCreate(nullptr, &device, nullptr)) || device == nullptr ||
            FAILED(device->SetCooperativeLevel(owner, DSSCL_PRIORITY))) {
            // This device is not in its channel yet, so Close would not release it.
            if (device != nullptr) device->Release();
            Close();
            return false;
        }
        channel.Device = device;
    }
    return true;
}

void DirectSoundAudio::Close() {
    for (int k = kChannels - 1; k >= 0; --k) {
        // The buffer goes before the device that created it.
        ReleaseBuffer(k);
        Channel& channel = channels_[static_cast<size_t>(k)];
        if (channel.Device != nullptr) {
            channel.Device->Release();
            channel.Device = nullptr;
        }
    }
}

IDirectSoundBuffer* DirectSoundAudio::Buffer(int channel) const {
    if (channel < 0 || channel >= kChannels) return nullptr;
    return channels_[static_cast<size_t>(channel)].Buffer;
}

// Does no range check of its own: callers pass an index already known to be valid.
void DirectSoundAudio::ReleaseBuffer(int channel) {
    IDirectSoundBuffer*& buffer = channels_[static_cast<size_t>(channel)].Buffer;
    if (buffer != nullptr) {
        buffer->Stop();
        buffer->Release();
        buffer = nullptr;
    }
}

void DirectSoundAudio::Load(int channel, const std::string& path) {
    std::vector<uint8_t> file;
    if (!ReadWholeFile(path, file)) throw std::runtime_error("cannot read " + path);
    LoadBytes(channel, file);
}

void DirectSoundAudio::LoadBytes(int channel, std::span<const uint8_t> file) {
    if (channel < 0 || channel >= kChannels) throw std::out_of_range("no sound channel " + std::to_string(channel));
    IDirectSound* device = channels_[static_cast<size_t>(channel)].Device;
    if (device == nullptr) throw std::runtime_error("DirectSound is not open");
    const WavClip clip = ParseWav(file.data(), file.size());

    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(clip.Channels);
    format.nSamplesPerSec = static_cast<DWORD>(clip.SampleRate);
    format.wBitsPerSample = static_cast<WORD>(clip.BitsPerSample);
    // Bytes of one sample frame: 16-bit stereo gives 2 * 16 / 8 = 4, and at 44100 Hz 176400 bytes
    // per second.
    format.nBlockAlign = static_cast<WORD>(clip.Channels * clip.BitsPerSample / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;

    // DirectSound refuses buffers below DSBSIZE_MIN bytes; a shorter clip is padded with silence.
    const uint8_t silence = clip.BitsPerSample == 8 ? 0x80 : 0x00;
    DWORD bytes = static_cast<DWORD>(clip.DataSize);
    // Rounded up to whole frames: with a minimum of 4 and 6-byte frames, (4 + 5) / 6 * 6 = 6.
    if (bytes < DSBSIZE_MIN) bytes = ((DSBSIZE_MIN + format.nBlockAlign - 1) / format.nBlockAlign) * format.nBlockAlign;

    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    // GLOBALFOCUS: the clip stays audible while another window has the input focus.
    desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(device->CreateSoundBuffer(&desc, &buffer, nullptr)) || buffer == nullptr) {
        throw std::runtime_error("DirectSound cannot make a buffer for a clip");
    }
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD size1 = 0;
    DWORD size2 = 0;
    if (FAILED(buffer->Lock(0, bytes, &part1, &size1, &part2, &size2, 0))) {
        buffer->Release();
        throw std::runtime_error("DirectSound cannot fill the buffer of a clip");
    }
    // Built at full buffer size first, so that the padding is already silent and the copy can be
    // split over the two locked parts.
    std::vector<uint8_t> samples(bytes, silence);
    std::memcpy(samples.data(), file.data() + clip.DataOffset, clip.DataSize);
    std::memcpy(part1, samples.data(), size1);
    if (part2 != nullptr && size2 > 0) std::memcpy(part2, samples.data() + size1, size2);
    buffer->Unlock(part1, size1, part2, size2);

    // The old clip is dropped only now, so a load that throws leaves it in place.
    ReleaseBuffer(channel);
    channels_[static_cast<size_t>(channel)].Buffer = buffer;
}

// The volume belongs to the buffer, so it must be set again after each load. Values above
// DSBVOLUME_MAX, which is 0, are cut to it: DirectSound only attenuates.
void DirectSoundAudio::SetVolume(int channel, int32_t hundredthsOfDb) {
    IDirectSoundBuffer* buffer = Buffer(channel);
    if (buffer == nullptr) return;
    if (hundredthsOfDb > DSBVOLUME_MAX) hundredthsOfDb = DSBVOLUME_MAX;
    if (hundredthsOfDb < DSBVOLUME_MIN) hundredthsOfDb = DSBVOLUME_MIN;
    buffer->SetVolume(hundredthsOfDb);
}

void DirectSoundAudio::Play(int channel, bool loop) {
    IDirectSoundBuffer* buffer = Buffer(channel);
    if (buffer == nullptr) return;
    // No SetCurrentPosition: a clip asked again while it plays goes on from where it is.
    buffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0);
}

void DirectSoundAudio::Stop(int channel) {
    IDirectSoundBuffer* buffer = Buffer(channel);
    if (buffer != nullptr) buffer->Stop();
}

void WinmmFallbackSound::PlayFile(const std::string& path, bool loop) {
    sndPlaySoundA(path.c_str(), SND_ASYNC | SND_NODEFAULT | (loop ? SND_LOOP : 0));
}

// A null name stops the sound that is playing.
void WinmmFallbackSound::StopFile() { sndPlaySoundA(nullptr, SND_ASYNC | SND_NODEFAULT); }

}  // namespace calmora::win32
