/*
 * Describes the fields of the wave, weather and sound records in compile-time tables: a FieldInfo
 * with name, kind and ranges beside a pointer to the record's member. Small constexpr helpers
 * build the FieldInfo values, and Within and Editing wrap another helper's result to narrow its
 * ranges. The accessors hand the tables out as spans, NewRegionWave fills a record through one of
 * them, and FieldTableJson writes them out as JSON. The order of a table's entries matters, since
 * FieldNumber returns positions in it.
 */
#include "authoring/writer/RecordFields.h"

#include "platform/Json.h"

namespace calmora {
namespace {

constexpr FieldRange kPositive{1, std::numeric_limits<int32_t>::max()};
constexpr FieldRange kNotNegative{0, std::numeric_limits<int32_t>::max()};

// The Choices spans of the tables point into this array and the next one; both have static
// storage, so the spans stay good for the whole run.
constexpr std::array kWeatherKinds = {FieldChoice{kWeatherNone, "none"}, FieldChoice{kWeatherSnow, "snow"},
                                      FieldChoice{kWeatherRain, "rain"}};
constexpr std::array kPlayModes = {FieldChoice{kPlayLoop, "loop from the start"},
                                   FieldChoice{kPlayRandomWaits, "random waits (min to max s)"},
                                   FieldChoice{kPlayFixedInterval, "every min s"}};

// Stored and Edit stay open here, and the slider range limits nothing by itself: Amplitude has a
// slider of 0 to 50, yet both its ranges hold 80.
constexpr FieldInfo Number(std::string_view name, std::string_view label, FieldRange slider, int32_t newRegion = 0) {
    return {.Name = name, .Label = label, .Slider = slider, .NewRegion = newRegion};
}

// One range serves as both Stored and Edit, so a kByte flag admits 2 or 255 as well as 0 and 1.
constexpr FieldInfo Flag(std::string_view name, std::string_view label, FieldRange stored, int32_t newRegion) {
    return {.Name = name, .Label = label, .Kind = FieldKind::Flag, .Stored = stored, .Edit = stored, .NewRegion = newRegion};
}

// Limited to `range` in the file and in the studio alike.
constexpr FieldInfo Within(FieldInfo info, FieldRange range) {
    info.Stored = range;
    info.Edit = range;
    return info;
}

// Leaves Stored alone, so a file may hold a value the studio refuses: a Period of 0 lies inside
// Stored but outside kPositive.
constexpr FieldInfo Editing(FieldInfo info, FieldRange edit) {
    info.Edit = edit;
    return info;
}

// The list of choices does not narrow the ranges; PlayMode gets its edit range from Editing, while
// Kind keeps both open.
constexpr FieldInfo Choice(std::string_view name, std::string_view label, std::span<const FieldChoice> choices) {
    return {.Name = name, .Label = label, .Kind = FieldKind::Choice, .Choices = choices};
}

// The tables are built at compile time, so they are whole before any start-up code reads them.
using W = TWaveParam;
// The last argument of Number and Flag is the value NewRegionWave stores; Jitter gives none and so
// starts at 0.
constexpr std::array<RecordField<W>, 10> kWaveFields = {{
    {Number("Amplitude", "Amplitude", {0, 50}, 4), &W::Amplitude},
    {Number("WaveCount", "Wave count", {0, 100}, 14), &W::WaveCount},
    {Number("Speed", "Speed", {0, 100}, 12), &W::Speed},
    // Any non-zero value makes the crests travel down; the studio writes 0 or 1.
    {Flag("Direction", "Crests travel down", kAnyValue, 1), &W::Direction},
    {Flag("HorzRipple", "Sideways ripple", kByte, 0), &W::HorzRipple},
    {Flag("VertRipple", "Vertical ripple", kByte, 1), &W::VertRipple},
    {Flag("Perspective", "Perspective", kByte, 1), &W::Perspective},
    {Flag("Reflection", "Reflection", kByte, 0), &W::Reflection},
    // The engine divides by it in every region the mask uses; the studio keeps every region's
    // above 0, since any region may be painted next.
    {[]() constexpr {
         // No helper sets PositiveWhereUsed, so a lambda run at compile time sets it on a local
         // copy.
         FieldInfo period = Editing(Number("Period", "Period", {1, 720}, 360), kPositive);
         period.PositiveWhereUsed = true;
         return period;
     }(),
     &W::Period},
    {Number("Jitter", "Jitter", {0, 40}), &W::Jitter},
}};

using R = TWeatherParam;
// Only SpeedIndex and Opacity narrow what a file may hold; Count, Angle and DropLength have limits
// on their sliders alone.
constexpr std::array<RecordField<R>, 6> kWeatherFields = {{
    {Choice("Kind", "Kind", kWeatherKinds), &R::Kind},
    {Number("Count", "Count", {0, 1000}), &R::Count},
    {Within(Number("SpeedIndex", "Speed", {0, 20}), {0, 20}), &R::SpeedIndex},
    {Number("Angle", "Angle (rain)", {0, 180}), &R::Angle},
    {Number("DropLength", "Drop length", {0, 60}), &R::DropLength},
    {Within(Number("Opacity", "Opacity", {0, 10}), {0, 10}), &R::Opacity},
}};

using S = TSoundEntry;
constexpr std::array<RecordField<S>, 3> kSoundFields = {{
    {Editing(Choice("PlayMode", "Play mode", kPlayModes), {kPlayLoop, kPlayFixedInterval}), &S::PlayMode},
    {Editing(Number("MinInterval", "Min interval (s)", {0, 0}), kNotNegative), &S::MinInterval},
    {Editing(Number("MaxInterval", "Max interval (s)", {0, 0}), kNotNegative), &S::MaxInterval},
}};

template <class Record>
void WriteTable(JsonWriter& j, const char* key, std::span<const RecordField<Record>> fields) {
    j.BeginArray(key);
    for (const RecordField<Record>& field : fields) {
        const FieldInfo& f = field.Info;
        j.Begin().Value("Name", std::string(f.Name)).Value("Label", std::string(f.Label));
        j.Value("Kind", f.Kind == FieldKind::Number ? "number" : f.Kind == FieldKind::Flag ? "flag" : "choice");
        // The page gets the edit range, not the stored one, so Period goes out with a Min of 1.
        j.Value("Min", f.Edit.Min).Value("Max", f.Edit.Max);
        // An empty slider range, such as the {0, 0} of MinInterval, leaves both slider keys out.
        if (f.Kind == FieldKind::Number && f.Slider.Max > f.Slider.Min) {
            j.Value("SliderMin", f.Slider.Min).Value("SliderMax", f.Slider.Max);
        }
        if constexpr (std::is_same_v<Record, TWaveParam>) j.Value("Default", f.NewRegion);
        if (f.Kind == FieldKind::Choice) {
            j.BeginArray("Choices");
            for (const FieldChoice& c : f.Choices) j.Begin().Value("Value", c.Value).Value("Label", std::string(c.Label)).End();
            j.EndArray();
        }
        j.End();
    }
    j.EndArray();
}

}  // namespace

std::span<const RecordField<TWaveParam>> WaveFields() { return kWaveFields; }
std::span<const RecordField<TWeatherParam>> WeatherFields() { return kWeatherFields; }
std::span<const RecordField<TSoundEntry>> SoundFields() { return kSoundFields; }
std::span<const FieldChoice> WeatherKindChoices() { return kWeatherKinds; }
std::span<const FieldChoice> PlayModeChoices() { return kPlayModes; }

// Sets just the members that have an entry in kWaveFields, so a member added to TWaveParam needs
// an entry to get its value here.
TWaveParam NewRegionWave() {
    TWaveParam wave;
    for (const RecordField<TWaveParam>& field : kWaveFields) field.Set(wave, field.Info.NewRegion);
    return wave;
}

std::string FieldTableJson() {
    JsonWriter j;
    j.Begin();
    WriteTable(j, "Wave", WaveFields());
    WriteTable(j, "Weather", WeatherFields());
    WriteTable(j, "Sound", SoundFields());
    // These names are written by hand, apart from the labels in kWeatherKinds and kPlayModes, so a
    // new kind or mode has to be added in both places.
    j.Begin("WeatherKinds").Value("None", kWeatherNone).Value("Snow", kWeatherSnow).Value("Rain", kWeatherRain).End();
    j.Begin("PlayModes").Value("Loop", kPlayLoop).Value("RandomWaits", kPlayRandomWaits).Value("FixedInterval", kPlayFixedInterval).End();
    j.End();
    return j.Text();
}

}  // namespace calmora
