#include <gtest/gtest.h>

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

}  // namespace
}  // namespace calmora
