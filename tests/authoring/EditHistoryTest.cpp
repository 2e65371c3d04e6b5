// One undo history for the mask and the records: strokes, a slider's drag and a preset come back
// in the order they were made, each as one step, and the project sees what was put back.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "authoring/reader/SceneDocument.h"
#include "authoring/writer/RecordFields.h"
#include "authoring/writer/WavePresets.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

// Makes mask, field and preset edits on a SceneDocument and checks what Undo and Redo bring back,
// then holds the preset table against the field tables. Fields and presets are looked up by name,
// so the tests do not depend on their place in a table. A stroke is painted between BeginEdit and
// CommitMask, while field and preset changes are single calls. Results are read both from the
// document's own getters and from Project(), which must agree after each step.
int Field(std::string_view name) { return FieldNumber(WaveFields(), name); }

// Gives -1 for a name no preset has. ApplyWavePreset refuses -1, so a renamed preset fails the
// assertion instead of applying a different one.
int PresetNamed(std::string_view name) {
    const auto presets = WavePresets();
    for (size_t i = 0; i < presets.size(); ++i) {
        if (presets[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

TEST(EditHistory, MaskAndRecordsComeBackInTheOrderTheyWereMade) {
    SceneDocument doc;
    ASSERT_TRUE(doc.OpenPhoto(test::JpegOf(test::PatternPicture(40, 30)), "photo.jpg")) << doc.Error();
    EXPECT_FALSE(doc.Undo());
    doc.BeginEdit();
    // Rows 20 to 29 of the 30 become region 1, whose wave is record 0. Later checks read row 25 as
    // painted and row 0 as land.
    doc.Mask().Below(20, 1);
    doc.CommitMask();
    const int amplitude = Field("Amplitude");
    EXPECT_EQ(doc.WaveField(0, amplitude), NewRegionWave().Amplitude) << "a painted region moves at once";
    // A slider's drag: one step however many values it passed.
    for (const int value : {5, 6, 7, 8}) ASSERT_TRUE(doc.SetWaveField(0, amplitude, value));
    ASSERT_TRUE(doc.ApplyWavePreset(0, PresetNamed("Lake in the rain")));
    EXPECT_EQ(doc.WeatherField(FieldNumber(WeatherFields(), "Kind")), kWeatherRain);
    EXPECT_EQ(doc.Project().Weather->Kind, kWeatherRain) << "the project reads the records";
    // Period may only be edited to 1 or more. If the refused 0 had left a step, the first Undo
    // below would take that back and the preset would still be in force.
    EXPECT_FALSE(doc.SetWaveField(0, Field("Period"), 0)) << "a refused value is no step";

    ASSERT_TRUE(doc.Undo());  // the preset
    EXPECT_EQ(doc.WeatherField(FieldNumber(WeatherFields(), "Kind")), kWeatherNone);
    EXPECT_EQ(doc.Project().Weather->Kind, kWeatherNone);
    EXPECT_EQ(doc.WaveField(0, amplitude), 8);
    ASSERT_TRUE(doc.Undo());  // the drag
    // Undo passes over 7, 6 and 5 and lands on the value from before the drag, because consecutive
    // sets of one field share a step.
    EXPECT_EQ(doc.WaveField(0, amplitude), NewRegionWave().Amplitude);
    EXPECT_EQ(doc.Mask().Region(0, 25), 1);
    ASSERT_TRUE(doc.Undo());  // the stroke, with the wave its region was given
    EXPECT_EQ(doc.Mask().UsedRegions(), 0u);
    // Pixel (0, 0) lies above the stroke and was never painted, so its colour serves as land to
    // compare with.
    EXPECT_EQ(doc.Project().Mask->Pixel(0, 25), doc.Project().Mask->Pixel(0, 0)) << "the project's mask is land again";
    EXPECT_EQ(doc.WaveField(0, Field("Period")), 0);
    EXPECT_FALSE(doc.Undo());

    // Two of the three undone steps are redone, the stroke and then the drag. The preset is left
    // waiting, which is why CanRedo still holds.
    ASSERT_TRUE(doc.Redo());
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.Mask().Region(0, 25), 1);
    EXPECT_EQ(doc.WaveField(0, amplitude), 8);
    EXPECT_TRUE(doc.CanRedo());
    // A new edit forgets what could be redone, and a field set after an undo is a step again.
    ASSERT_TRUE(doc.SetWaveField(0, amplitude, 3));
    EXPECT_FALSE(doc.CanRedo());
    // The drag set this same field. Had the 3 been merged into it, this Undo would go back to the
    // new region's amplitude and not to 8.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.WaveField(0, amplitude), 8);
}

TEST(EditHistory, ANewSceneStartsWithNoSteps) {
    SceneDocument doc;
    ASSERT_TRUE(doc.OpenPhoto(test::JpegOf(test::PatternPicture(40, 30)), "photo.jpg"));
    doc.BeginEdit();
    doc.Mask().Below(10, 2);
    doc.CommitMask();
    ASSERT_TRUE(doc.OpenPhoto(test::JpegOf(test::PatternPicture(20, 10)), "other.jpg"));
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.Undo());
}

TEST(WavePresets, EachSetsFieldsTheTableKnowsWithinTheirRanges) {
    ASSERT_GE(WavePresets().size(), 4u);
    for (const WavePreset& preset : WavePresets()) {
        for (const PresetValue& v : preset.Wave) {
            // An unknown name gives the table's size, so the assertion below must stop the test
            // before the number is used as an index.
            const size_t number = static_cast<size_t>(FieldNumber(WaveFields(), v.Field));
            ASSERT_LT(number, WaveFields().size()) << preset.Name << ": " << v.Field;
            EXPECT_TRUE(WaveFields()[number].Info.Edit.Holds(v.Value)) << preset.Name << ": " << v.Field;
        }
        for (const PresetValue& v : preset.Weather) {
            const size_t number = static_cast<size_t>(FieldNumber(WeatherFields(), v.Field));
            ASSERT_LT(number, WeatherFields().size()) << preset.Name << ": " << v.Field;
            EXPECT_TRUE(WeatherFields()[number].Info.Edit.Holds(v.Value)) << preset.Name << ": " << v.Field;
        }
        EXPECT_GT(PresetWave(preset).Period, 0) << preset.Name;
        // One that sets the weather says which in its name.
        const std::string name(preset.Name);
        const auto weather = PresetWeather(preset);
        const bool saysRain = name.find("rain") != std::string::npos;
        const bool saysSnow = name.find("snow") != std::string::npos;
        EXPECT_EQ(saysRain, weather && weather->Kind == kWeatherRain) << name;
        EXPECT_EQ(saysSnow, weather && weather->Kind == kWeatherSnow) << name;
        // Catches what the two checks above let through: weather that is present but of another
        // kind, in a preset whose name promises neither rain nor snow.
        EXPECT_EQ(weather.has_value(), saysRain || saysSnow) << name;
    }
    EXPECT_GE(PresetNamed("Still lake"), 0);
    EXPECT_GE(PresetNamed("River"), 0);
    EXPECT_GE(PresetNamed("Sea swell"), 0);
    const std::string json = WavePresetsJson();
    EXPECT_NE(json.find("\"Name\": \"Lake in the rain\""), std::string::npos) << json;
}

TEST(WavePresets, AnUnknownPresetOrRegionChangesNothing) {
    SceneDocument doc;
    ASSERT_TRUE(doc.OpenPhoto(test::JpegOf(test::PatternPicture(40, 30)), "photo.jpg"));
    EXPECT_FALSE(doc.ApplyWavePreset(0, static_cast<int>(WavePresets().size())));
    // Records count from 0, with region 1 at record 0, so 4 would belong to a fifth region.
    EXPECT_FALSE(doc.ApplyWavePreset(4, 0));
    EXPECT_FALSE(doc.ApplyWavePreset(0, -1));
    EXPECT_FALSE(doc.CanUndo());
}

}  // namespace
}  // namespace calmora
