#include <gtest/gtest.h>

#include "engine/ShowStart.h"
#include "support/EngineFixture.h"
#include "weather/uRain.h"
#include "weather/uSnow.h"

namespace calmora {
namespace {

using test::EngineScene;

TEST(Weather, SnowIsDrawnOverACopyAndNeverReachesOutput) {
    EngineScene s(test::Rows(60, std::string(80, '1')));
    s.Wave(1).Amplitude = 2;
    s.Wave(1).VertRipple = 1;
    s.Project.Weather->Kind = 1;
    s.Project.Weather->Count = 5000;
    s.Project.Weather->Opacity = 10;
    s.Project.Weather->SpeedIndex = 10;
    TAnimEngine& e = s.Prepare();
    e.EnableWeather(true);
    ASSERT_TRUE(e.Snow);
    EXPECT_EQ(e.Snow->Count, 1000);
    EXPECT_EQ(&e.GetOutput(), e.WeatherBitmap.get());
    const Bitmap32& weather = s.Frame(32);
    int differing = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
            const uint32_t o = e.Output->Pixel(x, y);
            differing += weather.Pixel(x, y) != o;
            ASSERT_EQ(o / 4096 < 60, true);  // Output holds only picture pixels
        }
    }
    EXPECT_GT(differing, 100);
    EXPECT_EQ(e.Snow->ElapsedMs, 32);
}

TEST(Weather, RainTakesTheSlantFromTheAngleAndTheLengthFromTheRecord) {
    EngineScene s(test::Rows(20, std::string(20, '0')));
    s.Project.Weather->Kind = 2;
    s.Project.Weather->Count = 10;
    s.Project.Weather->Angle = 70;
    s.Project.Weather->DropLength = 15;
    s.Project.Weather->Opacity = 6;
    s.Project.SetSpeed(80);
    TAnimEngine& e = s.Prepare();
    e.EnableWeather(true);
    ASSERT_TRUE(e.Rain);
    s.Frame(40);
    EXPECT_EQ(e.Rain->SlantAngle, 110);
    EXPECT_EQ(e.Rain->LengthFactor, 15);
    EXPECT_EQ(e.Rain->Opacity, 6);
    EXPECT_EQ(e.Rain->SpeedPercent, 80);
    EXPECT_EQ(e.Rain->ElapsedMs, 40);
}

TEST(Weather, SwitchingOffOrOnAgainReplacesEverything) {
    EngineScene s(test::Rows(10, "1111"));
    s.Project.Weather->Kind = 1;
    s.Project.Weather->Count = 3;
    TAnimEngine& e = s.Prepare();
    e.EnableWeather(true);
    const TSnow* first = e.Snow.get();
    e.EnableWeather(true);
    EXPECT_NE(e.Snow.get(), nullptr);
    EXPECT_NE(e.Snow.get(), first);
    e.EnableWeather(false);
    EXPECT_FALSE(e.Snow);
    EXPECT_FALSE(e.WeatherBitmap);
    EXPECT_EQ(&e.GetOutput(), e.Output.get());
}

TEST(Weather, AnUnknownKindShowsTheWaterWithoutParticles) {
    EngineScene s(test::Rows(6, "111"));
    s.Wave(1).Amplitude = 1;
    s.Wave(1).VertRipple = 1;
    s.Project.Weather->Kind = 3;
    TAnimEngine& e = s.Prepare();
    e.EnableWeather(true);
    EXPECT_FALSE(e.Snow);
    EXPECT_FALSE(e.Rain);
    const Bitmap32& w = s.Frame(32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(w.Pixel(x, y), e.Output->Pixel(x, y));
}

// The weather bitmap is never copied whole after the first frame: the engine puts back the pixels
// under the last particles and copies the rows the step wrote. Whatever happens between frames,
// what it shows must be Output with this frame's particles drawn on a fresh copy.
TEST(Weather, EveryWeatherFrameIsOutputWithThisFramesParticlesOnly) {
    struct Case {
        const char* Name;
        int32_t Kind;
        int32_t Angle;
    };
    for (const Case c : {Case{"snow", 1, 90}, Case{"rain", 2, 80}, Case{"slanting rain", 2, 30}}) {
        SCOPED_TRACE(c.Name);
        // Dry rows above and below the water, a jittered region with a ragged shore beside a plain
        // one: particles cross rows that no step writes, and the step writes single pixels.
        std::vector<std::string> rows = test::Rows(14, std::string(64, '0'));
        for (int y = 0; y < 20; ++y) rows.push_back(std::string(10 + y % 5, '0') + std::string(20, '1') + std::string(34 - y % 5, '2'));
        for (int y = 0; y < 14; ++y) rows.push_back(std::string(64, '0'));
        EngineScene s(rows);
        for (const int r : {1, 2}) {
            s.Wave(r).Amplitude = 2;
            s.Wave(r).VertRipple = 1;
            s.Wave(r).HorzRipple = 1;
            s.Wave(r).WaveCount = 3;
            s.Wave(r).Speed = 20;
        }
        s.Wave(2).Jitter = 3;
        TWeatherParam& w = *s.Project.Weather;
        w = TWeatherParam{c.Kind, 60, 10, c.Angle, 20, 10};
        TAnimEngine& e = s.Prepare();
        e.EnableWeather(true);
        for (int frame = 0; frame < 60; ++frame) {
            if (frame == 20) w.Opacity = 0;  // nothing drawn for a while
            if (frame == 25) w.Opacity = 10;
            if (frame == 40) {
                // A new mask with the water lower down: the rows it left are picture again.
                *s.Project.Mask = test::MaskOf([&] {
                    std::vector<std::string> lower = test::Rows(6, std::string(64, '0'));
                    lower.insert(lower.end(), rows.begin(), rows.end() - 6);
                    return lower;
                }());
                e.Prepare();
            }
            const Bitmap32& shown = s.Frame(frame % 3 == 0 ? 90 : 32);
            Bitmap32 expected = *e.Output;
            if (e.Snow) {
                TSnow fresh = *e.Snow;
                fresh.Bitmap = &expected;
                fresh.Draw();
            }
            if (e.Rain) {
                TRain fresh = *e.Rain;
                fresh.Bitmap = &expected;
                fresh.Draw();
            }
            int wrong = 0;
            for (int y = 0; y < expected.Height(); ++y)
                for (int x = 0; x < expected.Width(); ++x) wrong += shown.Pixel(x, y) != expected.Pixel(x, y);
            ASSERT_EQ(wrong, 0) << "frame " << frame;
        }
        // A change of kind between frames (the record edited while the show runs): the particles
        // of the old kind go, none of the new kind come (it was never set up).
        w.Kind = c.Kind == 1 ? 2 : 1;
        const Bitmap32& shown = s.Frame(32);
        for (int y = 0; y < shown.Height(); ++y)
            for (int x = 0; x < shown.Width(); ++x) ASSERT_EQ(shown.Pixel(x, y), e.Output->Pixel(x, y)) << x << "," << y;
    }
}

TEST(ShowStart, TheShowHasWeatherWhenTheSceneHasAKindAndTheCallerWantsIt) {
    const struct {
        int32_t Kind;
        bool Wanted;
        bool Shows;
    } cases[] = {
        {kWeatherNone, true, false}, {kWeatherSnow, true, true}, {kWeatherRain, true, true},
        {kWeatherRain, false, false}, {7, true, true},  // an unknown kind: on, and no particles
        {-1, true, false},
    };
    for (const auto& c : cases) {
        TProject project;
        project.Weather->Kind = c.Kind;
        EXPECT_EQ(ShowsWeather(project, c.Wanted), c.Shows) << c.Kind << " " << c.Wanted;
    }
}

}  // namespace
}  // namespace calmora
