/*
 * Plays whole scenes on a fake clock and checks when each clip is heard. SceneWith turns a table
 * of entries into a project, PlayTimes starts it in a ShowRig, advances the clock in small steps
 * and reads the play calls out of the rig's log, and Every supplies the expected times. Faults and
 * settings, such as a device that won't open or Sound=0, have to be set on the rig before the show
 * starts.
 */
#include <gtest/gtest.h>

#include <map>

#include "support/ShowRig.h"

namespace calmora {
namespace {

using test::ShowRig;

// One row of the schedule. Min and Max are in seconds, and for the random mode a Max above Min is
// itself left out: 5 and 6 always give 5.
struct Entry {
    int Mode, Min, Max;
};

ProjectFileData SceneWith(const std::vector<Entry>& entries) {
    ProjectFileData p = test::SmallProject(16, 12);
    for (size_t i = 0; i < entries.size(); ++i) {
        p.Sounds[i].SetName("clip" + std::to_string(i) + ".wav");
        p.Sounds[i].PlayMode = entries[i].Mode;
        p.Sounds[i].MinInterval = entries[i].Min;
        p.Sounds[i].MaxInterval = entries[i].Max;
    }
    return p;
}

// Starts the show and runs the schedule every 250 ms for `seconds`; returns, per "Play" or
// "PlayFile" call, the milliseconds since the start at which it happened.
std::map<std::string, std::vector<uint32_t>> PlayTimes(ShowRig& rig, const std::vector<Entry>& entries, int seconds) {
    std::vector<std::vector<uint8_t>> clips(entries.size(), test::ShortClip());
    // Read before the start, so a clip begun during start-up gets time 0. The unsigned difference
    // stays right when the counter wraps.
    const uint32_t start = rig.Clock.Now();
    TfmStndAlneScr& form = rig.Start(SceneWith(entries), clips);
    std::map<std::string, std::vector<uint32_t>> times;
    size_t seen = 0;
    // Reads only the calls added since the last pass and stamps them with the current clock, so it
    // has to run before each further advance. The prefix test also catches "PlayFile".
    auto collect = [&] {
        for (; seen < rig.Log.Calls.size(); ++seen) {
            const std::string& call = rig.Log.Calls[seen];
            if (call.rfind("Play", 0) == 0) times[call].push_back(rig.Clock.Now() - start);
        }
    };
    collect();
    for (int step = 0; step < seconds * 4; ++step) {
        rig.Clock.Advance(250);
        form.UpdateSoundSchedule();
        collect();
    }
    return times;
}

// Every(10000, 30000) gives 10000, 20000 and 30000, the end included. The period must be above
// zero, since the loop advances by it.
std::vector<uint32_t> Every(uint32_t periodMs, uint32_t untilMs) {
    std::vector<uint32_t> out;
    for (uint32_t t = periodMs; t <= untilMs; t += periodMs) out.push_back(t);
    return out;
}

TEST(SoundSchedule, DueTimesOfThePlayModes) {
    const std::vector<Entry> entries = {
        {0, 0, 0},   // loops from the start
        {2, 10, 0},  // every 10 s
        {1, 5, 6},   // random waits of 5..5 s
        {7, 1, 1},   // an unknown mode: loaded, never played
        {1, 7, 7},   // exactly 7 s every time
    };
    // The second start straddles the wrap of the 32-bit millisecond counter.
    for (const uint32_t start : {100000u, 0xFFFFFFFFu - 3000u}) {
        // From the second start the counter wraps between the passes at 3000 and 3250 ms, before
        // the earliest timed clip is due at 5000 ms.
        ShowRig rig(start);
        const auto times = PlayTimes(rig, entries, 30);
        // A looping clip is started once and then left to the device, so a second entry here would
        // mean a restart. The timed clips play unlooped and wait a whole interval before their
        // first sound.
        EXPECT_EQ(times.at("Play 0 1"), std::vector<uint32_t>{0}) << start;
        EXPECT_EQ(times.at("Play 1 0"), Every(10000, 30000)) << start;
        EXPECT_EQ(times.at("Play 2 0"), Every(5000, 30000)) << start;
        EXPECT_EQ(times.count("Play 3 0") + times.count("Play 3 1"), 0u) << start;
        EXPECT_EQ(times.at("Play 4 0"), Every(7000, 30000)) << start;
        // Clips follow two other package entries, so sound 3 comes from entry 5.
        EXPECT_GE(rig.Log.IndexOf("Load 3 " + rig.Temp.ClipFile(5)), 0);
        // Every play needs its own volume call, hence equal counts per channel; for the unknown
        // mode both are 0.
        for (int k = 0; k < 5; ++k) EXPECT_EQ(rig.Log.Count("Volume " + std::to_string(k) + " -800"), rig.Log.Count("Play " + std::to_string(k) + " 0") + rig.Log.Count("Play " + std::to_string(k) + " 1"));
    }
}

TEST(SoundSchedule, ZeroIntervalsAreDueEveryFrame) {
    ShowRig rig;
    const auto times = PlayTimes(rig, {{2, 0, 0}, {1, 0, 0}}, 2);
    EXPECT_EQ(times.at("Play 0 0").size(), 9u);  // at start-up and on each of the 8 passes
    EXPECT_EQ(times.at("Play 1 0").size(), 9u);
}

TEST(SoundSchedule, WithoutChannelsOnlyTheFirstClipIsHeard) {
    ShowRig rig;
    rig.Audio.OpenSucceeds = false;
    const auto times = PlayTimes(rig, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}, 5);
    ASSERT_EQ(times.size(), 1u);
    // Sound 0 is package entry 2. The two timed entries are due during the run as well, yet must
    // leave no trace in the log.
    EXPECT_EQ(times.begin()->first, "PlayFile " + rig.Temp.ClipFile(2) + " 1");
    EXPECT_EQ(times.begin()->second, std::vector<uint32_t>{0});
    EXPECT_EQ(rig.Log.StartingWith("Load").size(), 0u);
}

TEST(SoundSchedule, AClipThatFailsToLoadStaysSilentAndOthersKeepTheirChannels) {
    ShowRig rig;
    // The fake compares whole paths, so this has to be the exact name under which the first clip,
    // package entry 2, is extracted.
    rig.Audio.BadFiles = {rig.Dir.Path() + "/temp/~QVSnd2.wav"};
    const auto times = PlayTimes(rig, {{0, 0, 0}, {0, 0, 0}}, 1);
    EXPECT_EQ(times.count("Play 0 1"), 0u);
    EXPECT_EQ(times.at("Play 1 1"), std::vector<uint32_t>{0});
}

TEST(SoundSchedule, SoundOffLoadsAndPlaysNothing) {
    ShowRig rig;
    // Written before PlayTimes, which is what starts the show.
    rig.Settings("[Config]\nSound=0\n");
    const auto times = PlayTimes(rig, {{0, 0, 0}, {2, 0, 0}}, 2);
    EXPECT_TRUE(times.empty());
    EXPECT_EQ(rig.Log.StartingWith("Load").size(), 0u);
    EXPECT_FALSE(rig.Form->Sounds.State(0).Active);
}

TEST(SoundSchedule, APackageWithoutClipsEmptiesTheSoundList) {
    ShowRig rig;
    TfmStndAlneScr& form = rig.Start(SceneWith({{0, 0, 0}, {2, 0, 0}}), {});
    EXPECT_EQ(form.Project->SoundCount(), 0);
    EXPECT_EQ(rig.Log.StartingWith("Load").size(), 0u);
}

TEST(SoundSchedule, EntriesWithoutAClipOfTheirOwnGetNoFile) {
    ShowRig rig;
    // Three sounds listed, one clip in the package.
    TfmStndAlneScr& form = rig.Start(SceneWith({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}), {test::ShortClip()});
    // The list shrinks from three sounds to the single one with a clip, and its name becomes the
    // path of the extracted file.
    EXPECT_EQ(form.Project->SoundCount(), 1);
    EXPECT_EQ(form.Project->Sounds[0].Name(), rig.Temp.ClipFile(2));
    EXPECT_EQ(rig.Log.StartingWith("Load").size(), 1u);
}

}  // namespace
}  // namespace calmora
