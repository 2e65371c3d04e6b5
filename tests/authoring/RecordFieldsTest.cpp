// The records' field table: what scene.ini, unpack, the studio's setters and its panel share.
#include <gtest/gtest.h>

#include <string>

#include "authoring/writer/RecordFields.h"

namespace calmora {
namespace {

// Pins down the tables that describe the wave, weather and sound records: the order of their keys,
// how each entry reads and writes its member, and which values it accepts. A field is found by
// name with FieldNumber, and the number then indexes the table. The last test checks the same
// tables as JSON, stripped of layout by Compact so that the expected text can be written on one
// line.
TEST(RecordFields, TheTablesListTheKeysInTheOrderScenesStoreThem) {
    std::string waves;
    for (const auto& f : WaveFields()) waves += std::string(f.Info.Name) + " ";
    EXPECT_EQ(waves, "Amplitude WaveCount Speed Direction HorzRipple VertRipple Perspective Reflection Period Jitter ");
    std::string weather;
    for (const auto& f : WeatherFields()) weather += std::string(f.Info.Name) + " ";
    EXPECT_EQ(weather, "Kind Count SpeedIndex Angle DropLength Opacity ");
    std::string sound;
    for (const auto& f : SoundFields()) sound += std::string(f.Info.Name) + " ";
    EXPECT_EQ(sound, "PlayMode MinInterval MaxInterval ");
}

TEST(RecordFields, AFieldReadsAndWritesItsOwnMemberWhateverItsWidth) {
    TWaveParam wave;
    const auto& flag = WaveFields()[static_cast<size_t>(FieldNumber(WaveFields(), "HorzRipple"))];
    const auto& period = WaveFields()[static_cast<size_t>(FieldNumber(WaveFields(), "Period"))];
    flag.Set(wave, 255);
    period.Set(wave, -7);
    EXPECT_EQ(wave.HorzRipple, 255);
    EXPECT_EQ(wave.Period, -7);
    // HorzRipple was just set to 255, the top of its stored range. VertRipple still being 0 shows
    // that the write stayed within its own member.
    EXPECT_EQ(wave.VertRipple, 0);
    EXPECT_EQ(flag.Get(wave), 255);
    // A name not in the table gives the table's size, one past the last valid index, so callers
    // must compare before indexing.
    EXPECT_EQ(FieldNumber(WaveFields(), "NoSuchField"), static_cast<int>(WaveFields().size()));
}

TEST(RecordFields, StoredEditAndSliderRangesDifferWhereTheyShould) {
    const struct {
        const char* Name;
        // Stored is what a scene file may hold and Edit is what a setter accepts. A Period of 0
        // can therefore be stored, but cannot be set by an edit.
        FieldRange Stored;
        FieldRange Edit;
    } cases[] = {
        {"HorzRipple", {0, 255}, {0, 255}},
        {"Period", kAnyValue, {1, INT32_MAX}},
        {"Amplitude", kAnyValue, kAnyValue},
    };
    for (const auto& c : cases) {
        const FieldInfo& f = WaveFields()[static_cast<size_t>(FieldNumber(WaveFields(), c.Name))].Info;
        EXPECT_EQ(f.Stored.Min, c.Stored.Min) << c.Name;
        EXPECT_EQ(f.Stored.Max, c.Stored.Max) << c.Name;
        EXPECT_EQ(f.Edit.Min, c.Edit.Min) << c.Name;
        EXPECT_EQ(f.Edit.Max, c.Edit.Max) << c.Name;
    }
    const FieldInfo& mode = SoundFields()[static_cast<size_t>(FieldNumber(SoundFields(), "PlayMode"))].Info;
    // The play modes are 0 to 2, so 3 is the first value an edit refuses, while 7 still passes as
    // a stored value.
    EXPECT_TRUE(mode.Stored.Holds(7)) << "a scene may store any play mode";
    EXPECT_FALSE(mode.Edit.Holds(3)) << "the studio sets only the three it knows";
    EXPECT_EQ(WeatherFields()[static_cast<size_t>(FieldNumber(WeatherFields(), "Opacity"))].Info.Stored.Max, 10);
}

TEST(RecordFields, ANewlyPaintedRegionMovesWithSmallWavesGrowingTowardsTheViewer) {
    const TWaveParam w = NewRegionWave();
    EXPECT_EQ(w.Amplitude, 4);
    EXPECT_EQ(w.WaveCount, 14);
    EXPECT_EQ(w.Speed, 12);
    EXPECT_EQ(w.Direction, 1);
    EXPECT_EQ(w.VertRipple, 1);
    EXPECT_EQ(w.Perspective, 1);
    // The same 360 is expected as Period's Default in the JSON test below.
    EXPECT_EQ(w.Period, 360);
    EXPECT_EQ(w.HorzRipple + w.Reflection + w.Jitter, 0);
}

// The JSON without its layout: line breaks with their indent, and the space after a key's colon.
std::string Compact(const std::string& json) {
    std::string out;
    for (size_t i = 0; i < json.size(); ++i) {
        // Drops the break together with the spaces that indent the next line, so that lines join
        // without a gap.
        if (json[i] == '\n') {
            while (i + 1 < json.size() && json[i + 1] == ' ') ++i;
        } else if (json[i] == ':' && i > 0 && json[i - 1] == '"' && i + 1 < json.size() && json[i + 1] == ' ') {
            // Only a colon between a closing quote and a space gets here, so "Min": 1 becomes
            // "Min":1 while other spaces inside a label are kept. The extra step of i passes over
            // the space.
            out += ':';
            ++i;
        } else {
            out += json[i];
        }
    }
    return out;
}

TEST(RecordFields, ThePagesJsonNamesEveryFieldWithItsNumberRangeAndChoices) {
    const std::string json = Compact(FieldTableJson());
    // Position 0 and not merely found: the wave table must open the JSON, with Amplitude as its
    // first field.
    EXPECT_EQ(json.find("{\"Wave\":[{\"Name\":\"Amplitude\",\"Label\":\"Amplitude\",\"Kind\":\"number\""), 0u) << json;
    // Min and Max are the edit range, up to INT32_MAX, while the slider covers only 1 to 720.
    EXPECT_NE(json.find("{\"Name\":\"Period\",\"Label\":\"Period\",\"Kind\":\"number\",\"Min\":1,\"Max\":2147483647,"
                        "\"SliderMin\":1,\"SliderMax\":720,\"Default\":360}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"Choices\":[{\"Value\":0,\"Label\":\"none\"},{\"Value\":1,\"Label\":\"snow\"},{\"Value\":2,\"Label\":\"rain\"}]"),
              std::string::npos)
        << json;
    // These numbers must match the weather Choices above, where 1 is snow and 2 is rain.
    EXPECT_NE(json.find("\"WeatherKinds\":{\"None\":0,\"Snow\":1,\"Rain\":2}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"PlayModes\":{\"Loop\":0,\"RandomWaits\":1,\"FixedInterval\":2}"), std::string::npos) << json;
}

}  // namespace
}  // namespace calmora
