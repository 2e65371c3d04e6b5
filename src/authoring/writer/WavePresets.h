// Named wave settings a person picks for a painted region instead of tuning ten numbers: what a
// still lake, a river or a sea swell looks like. Each is a few fields of the records' field table
// over the wave a newly painted region gets; one that also sets the weather names it ("Lake in
// the rain"), so that nobody is surprised by snow.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "scene/uCommonConst.h"

namespace calmora {

struct PresetValue {
    std::string_view Field;  // a field's Name in the field table
    int32_t Value;
};

struct WavePreset {
    std::string_view Name;
    std::span<const PresetValue> Wave;     // over NewRegionWave()
    std::span<const PresetValue> Weather;  // over no weather; none: the weather stays as it is
};

std::span<const WavePreset> WavePresets();
TWaveParam PresetWave(const WavePreset& preset);
std::optional<TWeatherParam> PresetWeather(const WavePreset& preset);

// The presets as the studio's list shows them: each name with every field of the wave it sets
// and of its weather (null when it keeps the weather), by the field table's names.
std::string WavePresetsJson();

}  // namespace calmora
