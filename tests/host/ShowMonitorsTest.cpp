// One show over several monitors: the show keeps one clock, one input, one close and one sound,
// and drives an output per monitor, each with an engine fitted to its own pixel size (mode 1), the
// others black (mode 0), or one output over the bounding box of them all (mode 2).
#include <gtest/gtest.h>

#include "support/ShowRig.h"

namespace calmora {
namespace {

using test::ShowRig;

ProjectFileData SceneWithALoop() {
    ProjectFileData p = test::SmallProject(64, 48);
    p.Sounds[0].SetName("loop.wav");
    p.Sounds[0].PlayMode = 0;
    return p;
}

struct MonitorsCase {
    const char* Name;
    std::vector<MonitorRect> Monitors;
    int Mode;
    std::string OwnBounds;                     // the own view's SetBounds
    std::vector<std::string> Opened;           // OpenOutput calls, in order
    std::vector<std::pair<int, int>> Fitted;   // each output's engine picture; (0, 0): black
};

const MonitorRect kLeftPrimary{0, 0, 1280, 800, true};
const MonitorRect kRight{1280, 0, 1024, 768, false};
const MonitorRect kLeftOfPrimary{-1024, 100, 1024, 768, false};
const MonitorRect kPrimaryFullHd{0, 0, 1920, 1080, true};

const MonitorsCase kCases[] = {
    {"each monitor fitted", {kLeftPrimary, kRight}, 1, "SetBounds 0 0 1280 800", {"OpenOutput 1280 0 1024 768"}, {{1024, 768}}},
    {"primary only, the other black", {kLeftPrimary, kRight}, 0, "SetBounds 0 0 1280 800", {"OpenOutput 1280 0 1024 768"}, {{0, 0}}},
    {"one scene across both", {kLeftPrimary, kRight}, 2, "SetBounds 0 0 2304 800", {}, {}},
    {"the primary listed second, another left of it", {kLeftOfPrimary, kPrimaryFullHd}, 1, "SetBounds 0 0 1920 1080",
     {"OpenOutput -1024 100 1024 768"}, {{1024, 768}}},
    {"spanning a monitor left of the primary", {kLeftOfPrimary, kPrimaryFullHd}, 2, "SetBounds -1024 0 2944 1080", {}, {}},
    {"one monitor", {kPrimaryFullHd}, 1, "SetBounds 0 0 1920 1080", {}, {}},
    {"no monitors known: the screen", {}, 1, "SetBounds 0 0 1024 768", {}, {}},
};

TEST(ShowMonitors, EachModeDrivesItsOutputs) {
    for (const MonitorsCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        ShowRig rig;
        rig.View.MonitorList = c.Monitors;
        rig.Settings("[Config]\nMonitors=" + std::to_string(c.Mode) + "\n");
        TfmStndAlneScr& form = rig.Start(SceneWithALoop(), {test::ShortClip()});
        ASSERT_TRUE(rig.View.Errors.empty()) << rig.View.Errors.front();
        EXPECT_EQ(rig.Log.StartingWith("SetBounds"), std::vector<std::string>{c.OwnBounds});
        EXPECT_EQ(rig.Log.StartingWith("OpenOutput"), c.Opened);
        // The own scene fills the own view (stretched, not proportional: the defaults).
        EXPECT_EQ(form.Engine->Picture()->Width(), rig.View.ClientW);
        EXPECT_EQ(form.Engine->Picture()->Height(), rig.View.ClientH);
        ASSERT_EQ(form.Outputs.size(), c.Fitted.size());
        for (size_t k = 0; k < c.Fitted.size(); ++k) {
            const ShowOutput& output = form.Outputs[k];
            if (c.Fitted[k].first == 0) {
                EXPECT_FALSE(output.Engine);
                continue;
            }
            ASSERT_TRUE(output.Engine);
            EXPECT_EQ(output.Engine->Picture()->Width(), c.Fitted[k].first);
            EXPECT_EQ(output.Engine->Picture()->Height(), c.Fitted[k].second);
        }

        bool done = true;
        form.AppIdle(done);
        form.AppIdle(done);
        EXPECT_FALSE(done);
        EXPECT_EQ(rig.View.Blits, 2);
        for (size_t k = 0; k < rig.View.Outputs.size(); ++k) {
            const test::FakeShowView& view = *rig.View.Outputs[k].View;
            EXPECT_EQ(view.Blits, 2) << "output " << k;
            // A black output is handed nothing to draw; a fitted one its whole frame.
            EXPECT_EQ(view.LastBlitW, c.Fitted[k].first);
            EXPECT_EQ(view.LastBlitH, c.Fitted[k].second);
        }
        // One sound for the whole show, however many monitors.
        EXPECT_EQ(rig.Log.Count("Play 0 1"), 1);
        EXPECT_EQ(rig.Log.Count("Open"), 1);

        form.FormKeyDown();
        EXPECT_TRUE(form.IsClosed());
        EXPECT_TRUE(rig.View.Closed);
        for (const auto& output : rig.View.Outputs) EXPECT_TRUE(output.View->Closed);
        for (const ShowOutput& output : form.Outputs) EXPECT_FALSE(output.Engine);
    }
}

TEST(ShowMonitors, EachOutputsFrameIsCentredOnItsOwnMonitor) {
    ShowRig rig;
    rig.View.MonitorList = {kLeftPrimary, kRight};
    rig.Settings("[Config]\nProportional=1\nMonitors=1\n");
    TfmStndAlneScr& form = rig.Start(SceneWithALoop(), {});
    // 64 x 48 fitted proportionally: 1067 x 800 on the primary, 1024 x 768 on the other.
    ASSERT_EQ(form.Outputs.size(), 1u);
    EXPECT_EQ(form.Engine->Picture()->Width(), 1067);
    EXPECT_EQ(form.Outputs[0].Engine->Picture()->Width(), 1024);
    bool done = true;
    form.AppIdle(done);
    EXPECT_EQ(rig.View.LastBlitX, (1280 - 1067) / 2);
    EXPECT_EQ(rig.View.LastBlitY, 0);
    EXPECT_EQ(rig.View.Outputs[0].View->LastBlitX, 0);
    EXPECT_EQ(rig.View.Outputs[0].View->LastBlitY, 0);
}

TEST(ShowMonitors, InputOnAnyMonitorEndsTheWholeShow) {
    ShowRig rig;
    rig.View.MonitorList = {kLeftPrimary, kRight};
    TfmStndAlneScr& form = rig.Start(SceneWithALoop(), {});
    // The backend hands every window's input to the one form.
    form.FormMouseDown();
    EXPECT_TRUE(rig.View.Closed);
    EXPECT_TRUE(rig.View.Outputs.at(0).View->Closed);
    EXPECT_EQ(rig.Log.Count("CloseWindow"), 1);
}

TEST(ShowMonitors, AMonitorWithoutAWindowIsLeftOutAndTheShowRuns) {
    ShowRig rig;
    rig.View.MonitorList = {kLeftPrimary, kRight};
    rig.View.OutputsOpen = false;
    TfmStndAlneScr& form = rig.Start(SceneWithALoop(), {});
    EXPECT_TRUE(form.Outputs.empty());
    bool done = true;
    form.AppIdle(done);
    EXPECT_EQ(rig.View.Blits, 1);
}

TEST(ShowMonitors, AnOutputThatWantsNoFrameIsNeitherSteppedNorDrawn) {
    ShowRig rig;
    rig.View.MonitorList = {kLeftPrimary, kRight};
    TfmStndAlneScr& form = rig.Start(SceneWithALoop(), {});
    ASSERT_EQ(rig.View.Outputs.size(), 1u);
    test::FakeShowView& covered = *rig.View.Outputs[0].View;
    covered.WantsFrames = false;
    bool done = true;
    form.AppIdle(done);
    EXPECT_FALSE(done);
    EXPECT_EQ(rig.View.Blits, 1);
    EXPECT_EQ(covered.Blits, 0);

    // Nobody sees anything: no frame at all, and the loop may wait for the next event.
    rig.View.WantsFrames = false;
    done = true;
    form.AppIdle(done);
    EXPECT_TRUE(done);
    EXPECT_EQ(rig.View.Blits, 1);

    covered.WantsFrames = true;
    form.AppIdle(done);
    EXPECT_FALSE(done);
    EXPECT_EQ(covered.Blits, 1);
    EXPECT_EQ(rig.View.Blits, 1);
}

TEST(ShowMonitors, TheWindowedFormKnowsNoMonitors) {
    ShowRig rig;
    rig.View.MonitorList = {kLeftPrimary, kRight};
    TfmStndAlneScr& form = rig.Start(SceneWithALoop(), {}, true);
    EXPECT_TRUE(form.Outputs.empty());
    EXPECT_TRUE(rig.Log.StartingWith("OpenOutput").empty());
}

TEST(ShowMonitors, TheOwnAreaOfEachMode) {
    EXPECT_FALSE(OwnArea({}, MonitorsMode::EachFitted));
    const auto primary = OwnArea({kRight, kLeftPrimary}, MonitorsMode::PrimaryOnly);
    ASSERT_TRUE(primary);
    EXPECT_EQ(primary->Width, 1280);
    // No monitor marked primary: the first.
    const auto first = OwnArea({kRight}, MonitorsMode::EachFitted);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Left, 1280);
    const auto box = OwnArea({kRight, kLeftOfPrimary, kLeftPrimary}, MonitorsMode::Spanned);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Left, -1024);
    EXPECT_EQ(box->Top, 0);
    EXPECT_EQ(box->Width, 1024 + 2304);
    EXPECT_EQ(box->Height, 868);
}

}  // namespace
}  // namespace calmora
