/*
 * Turns short lists of field-name and value pairs into complete wave and weather records, and into
 * a JSON array for the studio's list. A preset holds only its differences: PresetWave lays them
 * over a new region's wave, PresetWeather over a zeroed record. SetAll resolves the names through
 * the same field tables that WriteRecord uses for output, so both sides share one naming. The
 * value arrays are compile-time constants, so the spans in the presets stay valid for the whole
 * run.
 */
#include "authoring/writer/WavePresets.h"

#include <array>

#include "authoring/writer/RecordFields.h"
#include "platform/Json.h"

namespace calmora {
namespace {

// Calm water moves little and slowly, with long crests; wind adds sideways ripple and the
// per-column jitter that breaks the crests up; a river's short fast waves have no perspective
// (it is seen from close by); a swell is few tall waves of a long period.
constexpr std::array kStill = {PresetValue{"Amplitude", 2}, PresetValue{"WaveCount", 20}, PresetValue{"Speed", 6}};
// Used by two presets, the breezy lake and the lake in the rain, so a change here alters both.
constexpr std::array kBreezy = {PresetValue{"Amplitude", 5}, PresetValue{"WaveCount", 16}, PresetValue{"Speed", 18},
                                PresetValue{"HorzRipple", 1}, PresetValue{"Jitter", 4}};
constexpr std::array kRiver = {PresetValue{"Amplitude", 3}, PresetValue{"WaveCount", 30}, PresetValue{"Speed", 32},
                               PresetValue{"HorzRipple", 1}, PresetValue{"Perspective", 0}, PresetValue{"Jitter", 8}};
constexpr std::array kSwell = {PresetValue{"Amplitude", 10}, PresetValue{"WaveCount", 8}, PresetValue{"Speed", 10},
                               PresetValue{"Period", 540}};
constexpr std::array kMirror = {PresetValue{"Amplitude", 1}, PresetValue{"WaveCount", 24}, PresetValue{"Speed", 4},
                                PresetValue{"Reflection", 1}};
constexpr std::array kRain = {PresetValue{"Kind", kWeatherRain}, PresetValue{"Count", 400}, PresetValue{"SpeedIndex", 12},
                              PresetValue{"Angle", 80}, PresetValue{"DropLength", 14}, PresetValue{"Opacity", 6}};
constexpr std::array kSnow = {PresetValue{"Kind", kWeatherSnow}, PresetValue{"Count", 300}, PresetValue{"SpeedIndex", 5},
                              PresetValue{"Opacity", 8}};

// The count is written out: raise it when adding a preset, since a count larger than the list
// would leave nameless, empty presets at the end.
constexpr std::array<WavePreset, 7> kPresets = {{
    {"Still lake", kStill, {}},
    {"Breezy lake", kBreezy, {}},
    {"River", kRiver, {}},
    {"Sea swell", kSwell, {}},
    {"Mirror-calm pool (reflects the scenery)", kMirror, {}},
    {"Lake in the rain", kBreezy, kRain},
    {"Still lake in the snow", kStill, kSnow},
}};

template <class Record>
void SetAll(std::span<const RecordField<Record>> fields, std::span<const PresetValue> values, Record& record) {
    // A negative field number turns into a huge size_t, so the single comparison below rejects it
    // along with numbers past the end. Such a value is skipped without a message, and the record
    // keeps what it had.
    for (const PresetValue& v : values) {
        const size_t number = static_cast<size_t>(FieldNumber(fields, v.Field));
        if (number < fields.size()) fields[number].Set(record, v.Value);
    }
}

template <class Record>
void WriteRecord(JsonWriter& j, const char* key, std::span<const RecordField<Record>> fields, const Record& record) {
    j.Begin(key);
    // Writes the whole table, including fields the preset leaves at their starting value. The
    // temporary string supplies the terminating zero that a string_view does not promise.
    for (const RecordField<Record>& f : fields) j.Value(std::string(f.Info.Name).c_str(), f.Get(record));
    j.End();
}

}  // namespace

std::span<const WavePreset> WavePresets() { return kPresets; }

TWaveParam PresetWave(const WavePreset& preset) {
    TWaveParam wave = NewRegionWave();
    SetAll(WaveFields(), preset.Wave, wave);
    return wave;
}

std::optional<TWeatherParam> PresetWeather(const WavePreset& preset) {
    // An empty list means "leave the weather alone", which callers must tell apart from a zeroed
    // weather record.
    if (preset.Weather.empty()) return std::nullopt;
    TWeatherParam weather{};
    SetAll(WeatherFields(), preset.Weather, weather);
    return weather;
}

std::string WavePresetsJson() {
    JsonWriter j;
    j.BeginArray(nullptr);
    for (const WavePreset& preset : kPresets) {
        j.Begin().Value("Name", std::string(preset.Name));
        WriteRecord(j, "Wave", WaveFields(), PresetWave(preset));
        // The Weather key is written only for a preset that sets the weather.
        if (const std::optional<TWeatherParam> weather = PresetWeather(preset)) WriteRecord(j, "Weather", WeatherFields(), *weather);
        j.End();
    }
    j.EndArray();
    return j.Text();
}

}  // namespace calmora
