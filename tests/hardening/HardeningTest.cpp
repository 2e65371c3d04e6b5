// Regression tests of faults found by the fuzz targets, the soak run and the review of every
// reader of outside input. Each test names what went wrong before.
#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "platform/Random.h"
#include "weather/uRain.h"
#include "weather/uSnow.h"

namespace calmora {
namespace {

// A hand-edited settings file may hold any speed, negative ones too. Before, snowflakes and rain
// drops of a negative speed rose out of the picture and never came back (the weather vanished for
// good), and their rows grew without bound: a flake's row, cut to 32 bits for drawing, could land
// on the largest int and overflow; a long streak far above the picture was walked pixel by pixel.
TEST(Hardening, SnowOfANegativeSpeedRisesAndComesBackAtTheBottom) {
    SetFixedSeed(3);
    Randomize();
    Bitmap32 b(64, 48, kBlack);
    TSnow snow;
    snow.Bitmap = &b;
    snow.SetCount(40);
    snow.Init();
    snow.SpeedIndex = 10;
    snow.ElapsedMs = 32;
    for (const int32_t speed : {-100, -500, INT32_MIN}) {
        snow.SpeedPercent = speed;
        for (int frame = 0; frame < 3000; ++frame) {
            snow.Update();
            for (const TSnowFlake& f : snow.Flakes) {
                ASSERT_GE(f.Y, -100) << speed;
                ASSERT_LT(f.Y, 48 + 99) << speed;
            }
        }
    }
    // Still snowing after all that: some flake is drawn into a cleared picture.
    snow.SpeedPercent = -100;
    int drawn = 0;
    for (int frame = 0; frame < 200 && drawn == 0; ++frame) {
        b = Bitmap32(64, 48, kBlack);
        snow.Update();
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) drawn += b.Pixel(x, y) != kBlack;
    }
    EXPECT_GT(drawn, 0);
}

TEST(Hardening, AFlakeFarAboveThePictureIsBroughtBackBeforeItIsDrawn) {
    Bitmap32 b(16, 16, kBlack);
    TSnow snow;
    snow.Bitmap = &b;
    snow.SetCount(1);
    snow.Init();
    // This row, cut to 32 bits, is the largest int: the size-4 pattern's next row overflowed.
    snow.Flakes[0] = {5, -6442450945.0, 4, 0};
    snow.SpeedIndex = 10;
    snow.SpeedPercent = -1;
    snow.ElapsedMs = 32;
    snow.Update();
    EXPECT_GE(snow.Flakes[0].Y, 15);
    EXPECT_LT(snow.Flakes[0].Y, 16 + 100);
}

TEST(Hardening, RainOfANegativeSpeedRisesAndComesBackAtTheBottom) {
    SetFixedSeed(5);
    Randomize();
    Bitmap32 b(80, 60, kBlack);
    TRain rain;
    rain.Bitmap = &b;
    rain.SetCount(40);
    rain.Init();
    rain.SpeedIndex = 14;
    rain.ElapsedMs = 32;
    rain.SlantAngle = 100;
    rain.LengthFactor = 12;
    for (const int32_t speed : {-100, -500, INT32_MIN}) {
        rain.SpeedPercent = speed;
        for (int frame = 0; frame < 3000; ++frame) {
            rain.Update();
            for (const TRainDrop& d : rain.Drops) {
                ASSERT_GE(d.Y, -120) << speed;
                ASSERT_LT(d.Y, 60 + 20 + 100) << speed;
            }
        }
    }
    // A drop far above the picture with a streak that reaches below it: brought back first, so
    // the streak is drawn from near the picture, not walked from a billion rows away.
    rain.SetCount(1);
    rain.Init();
    rain.Drops[0] = {10, -1e9, 4, 4};
    rain.LengthFactor = INT32_MAX;
    rain.SpeedPercent = -100;
    rain.Update();
    EXPECT_GE(rain.Drops[0].Y, 60 + 20);
    EXPECT_LT(rain.Drops[0].Y, 60 + 20 + 100);
}

// Found by the ini fuzz target ("[]\n[]\n\xaa"). A section with an empty name written as "[]"
// lost its header when it came first, so a file written by the settings writer changed again on
// the next write: the text the writer produces must read back and write out unchanged.
TEST(Hardening, AnIniTextWrittenOnceWritesOutUnchanged) {
    const char* const texts[] = {
        "[]\n[]\n\xaa",
        "[]\nk=1\n",
        "[]\n[]\nk=2\n[Config]\nSpeed=5\n",
        "k=0\n[]\nk=1\n",
        "; note\n[]\n",
    };
    for (const char* text : texts) {
        IniFile first;
        first.LoadFromText(text);
        const std::string written = first.ToText();
        IniFile second;
        second.LoadFromText(written);
        EXPECT_EQ(second.ToText(), written) << text;
        EXPECT_EQ(second.SectionNames(), first.SectionNames()) << text;
        for (const std::string& section : first.SectionNames()) {
            for (const std::string& key : first.KeyNames(section)) EXPECT_EQ(second.Find(section, key), first.Find(section, key)) << text;
        }
    }
}

}  // namespace
}  // namespace calmora
