#include "backends/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Wav.h"

namespace calmora::sdl {

MixerAudioDevice::~MixerAudioDevice() { Close(); }

bool MixerAudioDevice::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_ = true;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return false;
    open_ = true;
    return Mix_AllocateChannels(kChannels) == kChannels;
}

void MixerAudioDevice::Close() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (Mix_Chunk*& chunk : chunks_) {
            if (chunk != nullptr) Mix_FreeChunk(chunk);
            chunk = nullptr;
        }
        Mix_CloseAudio();
        open_ = false;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

void MixerAudioDevice::Load(int channel, const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) throw WavError(path + ": cannot be read");
    LoadBytes(channel, bytes);
}

void MixerAudioDevice::LoadBytes(int channel, std::span<const uint8_t> wav) {
    if (!open_ || channel < 0 || channel >= kChannels) throw std::out_of_range("no such channel");
    // A clip comes from someone else's scene: it reaches SDL's decoders only when our own reader
    // has found it a plain RIFF PCM WAV, the one clip format of a scene (ParseWav throws if not).
    ParseWav(wav.data(), wav.size());
    if (wav.size() > INT32_MAX) throw WavError("a clip of more than 2 GB");
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (chunk == nullptr) throw std::runtime_error(std::string("a clip SDL_mixer cannot read: ") + Mix_GetError());
    const auto k = static_cast<size_t>(channel);
    if (chunks_[k] != nullptr) {
        Mix_HaltChannel(channel);
        Mix_FreeChunk(chunks_[k]);
    }
    chunks_[k] = chunk;
    paused_[k] = false;
}

int MixerAudioDevice::MixerVolume(int32_t hundredthsOfDb) {
    if (hundredthsOfDb >= 0) return MIX_MAX_VOLUME;
    const double gain = std::pow(10.0, hundredthsOfDb / 2000.0);
    return static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
}

void MixerAudioDevice::SetVolume(int channel, int32_t hundredthsOfDb) {
    if (!open_ || channel < 0 || channel >= kChannels) return;
    Mix_Volume(channel, MixerVolume(hundredthsOfDb));
}

void MixerAudioDevice::Play(int channel, bool loop) {
    if (!open_ || channel < 0 || channel >= kChannels) return;
    const auto k = static_cast<size_t>(channel);
    if (chunks_[k] == nullptr) return;
    if (paused_[k]) {
        // Stopped part-way: go on from there.
        Mix_Resume(channel);
        paused_[k] = false;
        return;
    }
    // Still sounding: not rewound. (SDL_mixer cannot change the loop count of a sounding channel;
    // a clip's loop flag never changes during a show.)
    if (Mix_Playing(channel) != 0) return;
    Mix_PlayChannel(channel, chunks_[k], loop ? -1 : 0);
}

void MixerAudioDevice::Stop(int channel) {
    if (!open_ || channel < 0 || channel >= kChannels) return;
    const auto k = static_cast<size_t>(channel);
    if (Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0) {
        Mix_Pause(channel);
        paused_[k] = true;
    }
}

struct SdlFallbackSound::Playing {
    Uint8* Buffer = nullptr;
    Uint32 Length = 0;
    Uint32 Position = 0;
    bool Loop = false;
};

namespace {

void FeedFallback(void* userdata, Uint8* stream, int length) {
    auto* p = static_cast<SdlFallbackSound::Playing*>(userdata);
    auto wanted = static_cast<Uint32>(length);
    Uint8 silence = 0;
    while (wanted > 0) {
        if (p->Position >= p->Length) {
            if (!p->Loop || p->Length == 0) break;
            p->Position = 0;
        }
        const Uint32 n = std::min(wanted, p->Length - p->Position);
        SDL_memcpy(stream, p->Buffer + p->Position, n);
        stream += n;
        wanted -= n;
        p->Position += n;
    }
    if (wanted > 0) SDL_memset(stream, silence, wanted);
}

}  // namespace

SdlFallbackSound::SdlFallbackSound() = default;

SdlFallbackSound::~SdlFallbackSound() {
    StopFile();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlFallbackSound::PlayFile(const std::string& path, bool loop) {
    StopFile();
    if (!subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        subsystem_ = true;
    }
    // A clip reaches SDL's decoder only when our own reader has found it a plain RIFF PCM WAV.
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) return;
    try {
        ParseWav(bytes.data(), bytes.size());
    } catch (const WavError&) {
        return;  // not played, as a file the system cannot play
    }
    SDL_AudioSpec format{};
    auto playing = std::make_unique<Playing>();
    // A file that cannot be played is silently not played.
    if (SDL_LoadWAV(path.c_str(), &format, &playing->Buffer, &playing->Length) == nullptr) return;
    playing->Loop = loop;
    format.callback = FeedFallback;
    format.userdata = playing.get();
    device_ = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
    if (device_ == 0) {
        SDL_FreeWAV(playing->Buffer);
        return;
    }
    playing_ = std::move(playing);
    SDL_PauseAudioDevice(device_, 0);
}

void SdlFallbackSound::StopFile() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (playing_) {
        SDL_FreeWAV(playing_->Buffer);
        playing_.reset();
    }
}

namespace {

// The sound of a show that leaves it to another, or has none: no channels, no simple playback.
class SilentAudio final : public AudioDevice {
public:
    bool Open() override { return false; }
    void Close() override {}
    void Load(int, const std::string&) override { throw std::logic_error("a silent show loads no clip"); }
    void LoadBytes(int, std::span<const uint8_t>) override { throw std::logic_error("a silent show loads no clip"); }
    void SetVolume(int, int32_t) override {}
    void Play(int, bool) override {}
    void Stop(int) override {}
};
class SilentFallback final : public FallbackSound {
public:
    void PlayFile(const std::string&, bool) override {}
    void StopFile() override {}
};

}  // namespace

std::unique_ptr<AudioDevice> MakeShowAudio(bool silent) {
    if (silent) return std::make_unique<SilentAudio>();
    return std::make_unique<MixerAudioDevice>();
}
std::unique_ptr<FallbackSound> MakeShowFallback(bool silent) {
    if (silent) return std::make_unique<SilentFallback>();
    return std::make_unique<SdlFallbackSound>();
}

}  // namespace calmora::sdl
