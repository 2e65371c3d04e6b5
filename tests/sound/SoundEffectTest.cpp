/*
 * Drives TSoundEffect with a recording audio device and a recording fallback that both write to
 * one CallLog, then compares the logged text, so the calls and their order are checked together.
 * The outcome of Open decides which of the two paths a test sees. The last two tests use no
 * device: one checks the conversion of a volume, the other the bounds and coverage of RandomRange.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/Random.h"
#include "sound/uSoundEffect.h"
#include "support/HostFakes.h"

namespace calmora {
namespace {

using test::CallLog;

TEST(SoundEffect, ChannelsPlayEachClipAtMinusEightDecibels) {
    CallLog log;
    test::RecordingAudio audio(log);
    test::RecordingFallback fallback(log);
    {
        // An inner scope ends the player's life before the final checks, while the log and both
        // fakes, which its destructor still calls, stay alive outside.
        TSoundEffect player(audio, fallback);
        EXPECT_EQ(player.Mode(), TSoundEffect::kModeChannels);
        EXPECT_EQ(player.Volume, 80);
        player.AddSound("a.wav");
        player.AddSound("b.wav");
        player.Play(1, false);
        player.Play(0, true);
        player.Play(2, true);   // past the list: nothing
        player.Play(-1, true);  // nothing
        player.StopAll();
        EXPECT_EQ(log.Calls, (std::vector<std::string>{"Open", "Load 0 a.wav", "Load 1 b.wav", "Volume 1 -800", "Play 1 0",
                                                        "Volume 0 -800", "Play 0 1", "Stop 0", "Stop 1", "Stop 2", "Stop 3",
                                                        "Stop 4", "Stop 5", "Stop 6", "Stop 7"}));
        // Emptied so that the count of 9 below covers the destructor alone: eight stops and the
        // Close.
        log.Calls.clear();
    }
    // Destruction stops everything and releases the channels.
    EXPECT_EQ(log.Calls.size(), 9u);
    EXPECT_EQ(log.Calls.back(), "Close");
}

TEST(SoundEffect, AClipThatFailsToLoadKeepsItsPlaceInTheList) {
    CallLog log;
    test::RecordingAudio audio(log);
    audio.BadFiles = {"bad.wav"};
    test::RecordingFallback fallback(log);
    TSoundEffect player(audio, fallback);
    player.AddSound("a.wav");
    EXPECT_THROW(player.AddSound("bad.wav"), std::exception);
    // The failed clip still holds index 1, so this one must go to channel 2; otherwise later
    // indices would point at the wrong clips.
    player.AddSound("c.wav");
    EXPECT_EQ(player.Count(), 3);
    EXPECT_GE(log.IndexOf("Load 2 c.wav"), 0);
}

TEST(SoundEffect, WithoutChannelsOnlyTheFirstClipSounds) {
    CallLog log;
    test::RecordingAudio audio(log);
    audio.OpenSucceeds = false;
    test::RecordingFallback fallback(log);
    TSoundEffect player(audio, fallback);
    EXPECT_EQ(player.Mode(), TSoundEffect::kModeFallback);
    player.AddSound("a.wav");
    player.AddSound("b.wav");
    player.Play(1, true);
    player.Play(0, true);
    player.Play(0, false);
    player.StopAll();
    EXPECT_EQ(log.Calls, (std::vector<std::string>{"Open", "Close", "PlayFile a.wav 1", "PlayFile a.wav 0", "StopFile"}));
}

TEST(SoundEffect, VolumeInPercentBecomesHundredthsOfADecibel) {
    // The three points lie on a line, (percent - 100) * 40: 80 gives -20 * 40 = -800.
    EXPECT_EQ(TSoundEffect::VolumeToHundredthsDb(80), -800);
    EXPECT_EQ(TSoundEffect::VolumeToHundredthsDb(100), 0);
    EXPECT_EQ(TSoundEffect::VolumeToHundredthsDb(0), -4000);
}

struct RangeCase {
    int32_t A, B;
    // 64 bits wide, so that Hi - Lo cannot overflow for the INT32_MIN to INT32_MAX case.
    int64_t Lo, Hi;  // inclusive bounds of what comes out
};

TEST(SoundEffect, RandomRangeCoversItsHalfOpenRange) {
    const std::vector<RangeCase> cases = {
        {5, 10, 5, 9}, {10, 5, 5, 9}, {7, 7, 7, 7}, {0, 0, 0, 0}, {-3, 2, -3, 1}, {0, 1, 0, 0},
        {INT32_MIN, INT32_MAX, INT32_MIN, static_cast<int64_t>(INT32_MAX) - 1},
    };
    RandSeed(12345);
    for (const RangeCase& c : cases) {
        std::set<int64_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const int64_t v = RandomRange(c.A, c.B);
            ASSERT_GE(v, c.Lo) << c.A << "," << c.B;
            ASSERT_LE(v, c.Hi) << c.A << "," << c.B;
            seen.insert(v);
        }
        // Small ranges must yield every value: {5, 10} has to produce exactly 5 to 9. The widest
        // case is checked for its bounds only.
        if (c.Hi - c.Lo < 10) {
            EXPECT_EQ(seen.size(), static_cast<size_t>(c.Hi - c.Lo + 1)) << c.A << "," << c.B;
        }
    }
}

}  // namespace
}  // namespace calmora
