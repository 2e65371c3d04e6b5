#include "sound/uSoundEffect.h"

#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "platform/Random.h"

namespace calmora {

TSoundEffect::TSoundEffect(AudioDevice& device, FallbackSound& fallback) : device_(device), fallback_(fallback) {
    Mode_ = kModeConstructing;
    Volume = 80;
    // The channels are used only when all eight could be set up.
    try {
        if (device_.Open()) Mode_ = kModeChannels;
    } catch (const std::exception&) {
        // a device that fails to open leaves the fallback
    }
    if (Mode_ == kModeConstructing) {
        Mode_ = kModeFallback;
        try {
            device_.Close();
        } catch (const std::exception&) {
            // closing a half-opened device is best effort
        }
    }
}

TSoundEffect::~TSoundEffect() {
    try {
        Names.clear();
        StopAll();
        if (Mode_ == kModeChannels) device_.Close();
    } catch (const std::exception&) {
        // a destructor must not throw; the device goes with the process
    }
}

void TSoundEffect::AddSound(const std::string& fileName) {
    Names.push_back(fileName);
    if (Mode_ != kModeChannels) return;
    if (Count() > AudioDevice::kChannels) throw std::out_of_range("no channel left for " + fileName);
    device_.Load(Count() - 1, fileName);
}

void TSoundEffect::AddSoundBytes(const std::string& name, std::span<const uint8_t> wav) {
    // No file stands behind the name: the fallback must find nothing to play under it.
    Names.emplace_back();
    if (Mode_ != kModeChannels) return;
    if (Count() > AudioDevice::kChannels) throw std::out_of_range("no channel left for " + name);
    device_.LoadBytes(Count() - 1, wav);
}

void TSoundEffect::Play(int index, bool loop) {
    if (index < 0 || index > Count() - 1) return;
    if (Mode_ == kModeChannels) {
        if (index >= AudioDevice::kChannels) return;
        device_.SetVolume(index, VolumeToHundredthsDb(Volume));
        device_.Play(index, loop);
    } else if (Mode_ == kModeFallback && index == 0 && !Names[0].empty()) {
        fallback_.PlayFile(Names[0], loop);
    }
}

void TSoundEffect::StopAll() {
    if (Mode_ == kModeChannels) {
        for (int k = 0; k < AudioDevice::kChannels; ++k) device_.Stop(k);
    } else if (Mode_ == kModeFallback) {
        fallback_.StopFile();
    }
}

int64_t RandomRange(int32_t a, int32_t b) {
    const int64_t lo = a < b ? a : b;
    const int64_t span = std::llabs(static_cast<int64_t>(a) - b);
    if (span == 0) return a;
    // The generator draws below 2^31; a wider span (only from nonsense bounds) is drawn in two
    // halves so the result still lies inside the range.
    if (span <= INT32_MAX) return lo + Random(static_cast<int32_t>(span));
    const int64_t high = Random(static_cast<int32_t>(span / 2));
    return lo + high * 2 + Random(2);
}

}  // namespace calmora
