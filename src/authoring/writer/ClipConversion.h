// Clips the players cannot play but that hold plain PCM or float samples, converted so that an
// author need not reach for a sound editor.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace calmora {

// A 16-bit PCM copy of a 32-bit float or a 24- or 32-bit PCM WAV, mono or stereo, with `what`
// set to the format it had ("32-bit float", "24-bit PCM"). Nothing for any other clip (a clip
// the players play already, or one that cannot be converted; ParseWav says what is wrong with it).
std::optional<std::vector<uint8_t>> ConvertClipTo16Bit(const std::vector<uint8_t>& wav, std::string& what);

}  // namespace calmora
