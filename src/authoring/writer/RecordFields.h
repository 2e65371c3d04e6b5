// The fields of the stored records (a region's waves, the weather, a sound entry), said once:
// scene.ini's reader validates with them, unpack writes them, the scene document's setters check
// with them, and the studio builds its tuning panel from them (as JSON). A field's number in the
// studio's module is its index in its table, which is also the order scene.ini lists the keys in.
//
// Three ranges differ on purpose:
// - Stored: what a scene.ini may give and the file keeps (a flag is a byte, 0..255; SpeedIndex
//   indexes the speed table; Opacity is in tenths). Values a player ignores, such as a weather
//   kind of 7, are stored as given with a warning.
// - Edit: what the studio's setters take: the stored range, narrowed where a value would make a
//   scene nobody wants (a period of 0 stops the engine once the region is painted; a negative
//   interval or an unknown play mode plays nothing).
// - Slider: the ends of the studio's slider, what makes sense on screen; its number box takes the
//   whole edit range.
#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "scene/uCommonConst.h"

namespace calmora {

enum class FieldKind { Number, Flag, Choice };

struct FieldChoice {
    int32_t Value;
    std::string_view Label;
};

struct FieldRange {
    int32_t Min = std::numeric_limits<int32_t>::min();
    int32_t Max = std::numeric_limits<int32_t>::max();
    bool Holds(int64_t value) const { return value >= Min && value <= Max; }
};

constexpr FieldRange kAnyValue{};
constexpr FieldRange kByte{0, 255};

// What a field is, whatever its record.
struct FieldInfo {
    std::string_view Name;   // the scene.ini key, the JSON name
    std::string_view Label;  // the studio's label
    FieldKind Kind = FieldKind::Number;
    FieldRange Stored = kAnyValue;
    FieldRange Edit = kAnyValue;
    FieldRange Slider{0, 0};                 // number fields only
    bool PositiveWhereUsed = false;          // must be above 0 in every region the mask uses
    int32_t NewRegion = 0;                   // waves: the value of a region painted for the first time
    std::span<const FieldChoice> Choices{};  // choice fields only
};

// A field and where its record keeps it.
template <class Record>
struct RecordField {
    FieldInfo Info;
    std::variant<int32_t Record::*, uint8_t Record::*> Member;

    int32_t Get(const Record& record) const {
        return std::visit([&record](auto member) { return static_cast<int32_t>(record.*member); }, Member);
    }
    // Stores `value` as given: the caller has checked it against a range.
    void Set(Record& record, int32_t value) const {
        std::visit([&record, value](auto member) {
            using Stored = std::remove_reference_t<decltype(record.*member)>;
            record.*member = static_cast<Stored>(value);
        }, Member);
    }
};

std::span<const RecordField<TWaveParam>> WaveFields();
std::span<const RecordField<TWeatherParam>> WeatherFields();
std::span<const RecordField<TSoundEntry>> SoundFields();

// The number of the field called `name` in its table; the table's size when there is none.
template <class Record>
int FieldNumber(std::span<const RecordField<Record>> fields, std::string_view name) {
    int number = 0;
    while (static_cast<size_t>(number) < fields.size() && fields[static_cast<size_t>(number)].Info.Name != name) ++number;
    return number;
}

// The record a region painted for the first time moves with: every field's NewRegion.
TWaveParam NewRegionWave();

// The labels of the weather kinds and play modes, in value order.
std::span<const FieldChoice> WeatherKindChoices();
std::span<const FieldChoice> PlayModeChoices();

// The three tables, the weather kinds and the play modes as the studio's page reads them.
std::string FieldTableJson();

}  // namespace calmora
