/*
 * Plays nothing itself: it appends load, play and stop requests to a list in call order, and keeps
 * the clip bytes for whoever carries them out. Play, Stop and SetVolume ignore a channel out of
 * range, while LoadBytes throws.
 */
#include "backends/web/WebAudioDevice.h"

#include <stdexcept>

namespace calmora {

void WebAudioDevice::Close() {
    for (int k = 0; k < kChannels; ++k) Stop(k);
}

void WebAudioDevice::Load(int /*channel*/, const std::string& path) {
    throw std::runtime_error(path + ": the studio plays clips held in memory only");
}

void WebAudioDevice::LoadBytes(int channel, std::span<const uint8_t> wav) {
    if (!Valid(channel)) throw std::out_of_range("no channel " + std::to_string(channel));
    // Loading a channel again replaces its bytes, so Clip gives the latest load even for an
    // earlier request.
    clips_[static_cast<size_t>(channel)].assign(wav.begin(), wav.end());
    commands_.push_back({SoundCommand::kLoad, channel, 0});
}

void WebAudioDevice::SetVolume(int channel, int32_t hundredthsOfDb) {
    // Queues nothing: the value is stored and travels with the channel's next Play.
    if (Valid(channel)) volumes_[static_cast<size_t>(channel)] = hundredthsOfDb;
}

void WebAudioDevice::Play(int channel, bool loop) {
    if (!Valid(channel)) return;
    commands_.push_back({loop ? SoundCommand::kPlayLoop : SoundCommand::kPlayOnce, channel, volumes_[static_cast<size_t>(channel)]});
}

void WebAudioDevice::Stop(int channel) {
    if (Valid(channel)) commands_.push_back({SoundCommand::kStop, channel, 0});
}

std::span<const uint8_t> WebAudioDevice::Clip(int channel) const {
    if (!Valid(channel)) return {};
    return clips_[static_cast<size_t>(channel)];
}

}  // namespace calmora
