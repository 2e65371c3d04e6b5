/*
 * Checks how an animation object travels through INI text and how its list keeps count.
 * WriteProperties fills the object's own Ini with a section named after Index, and ReadProperties
 * takes such text back into the section's matching object. Index must therefore be set before
 * either call.
 */
#include <gtest/gtest.h>

#include "scene/uObject.h"

namespace calmora {
namespace {

TEST(AnimObject, WritesItsSectionWithDefaults) {
    TAnimObject o;
    o.Index = 3;
    o.WriteProperties();
    const IniFile& ini = *o.Ini;
    EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"Obj3"}));
    EXPECT_EQ(ini.ReadString("Obj3", "BoundRectright", ""), "300");
    EXPECT_EQ(ini.ReadString("Obj3", "BoundRectbottom", ""), "200");
    EXPECT_EQ(ini.ReadString("Obj3", "Speed", ""), "100");
    EXPECT_EQ(ini.ReadString("Obj3", "DirFlip", ""), "0");
    const auto keys = ini.KeyNames("Obj3");
    // The number, order and spelling of the keys are part of the format, down to the odd capitals
    // of "DIsplayDurationCycle".
    ASSERT_EQ(keys.size(), 32u);
    EXPECT_EQ(keys.front(), "Left");
    EXPECT_EQ(keys[27], "DIsplayDurationCycle");
    EXPECT_EQ(keys.back(), "DirFlip");
}

TEST(AnimObject, LeftAndTopRoundHalvesToEven) {
    TAnimObject o;
    // 2.5 and 3.5 both go to the even neighbour, 2 and 4; adding a half and cutting off would give
    // 3 for the first. -0.5 must come out as "0", without a minus sign.
    for (const auto& [x, expected] : {std::pair{2.5, "2"}, std::pair{3.5, "4"}, std::pair{-0.5, "0"}, std::pair{7.6, "8"}}) {
        o.X = x;
        o.Y = x;
        o.WriteProperties();
        EXPECT_EQ(o.Ini->ReadString("Obj0", "Left", ""), expected) << x;
        EXPECT_EQ(o.Ini->ReadString("Obj0", "Top", ""), expected) << x;
    }
}

TEST(AnimObject, ReadsBackEverythingButThePosition) {
    TAnimObject a;
    a.Index = 2;
    a.X = 10;
    a.Width = 40;
    a.Scaled = true;
    a.OrgRect = {1, 2, 3, 4};
    a.BoundRect = {5, 6, 7, 8};
    a.DisplayRect = {9, 10, 11, 12};
    a.Motion = 3;
    a.DisplayDurationCycle = 77;
    a.Opacity = 55;
    a.DirFlip = true;
    a.WriteProperties();
    TAnimObject b;
    b.Index = 2;
    // Left is in the text, as 10, but reading does not take it over, so b.X keeps its initial 0.
    b.ReadProperties(a.Ini->ToText());
    EXPECT_EQ(b.X, 0);
    EXPECT_EQ(b.Width, 40);
    EXPECT_TRUE(b.Scaled);
    EXPECT_EQ(b.OrgRect, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(b.BoundRect, (Rect{5, 6, 7, 8}));
    EXPECT_EQ(b.DisplayRect, (Rect{9, 10, 11, 12}));
    EXPECT_EQ(b.Motion, 3);
    EXPECT_EQ(b.DisplayDurationCycle, 77);
    EXPECT_EQ(b.Opacity, 55);
    EXPECT_TRUE(b.DirFlip);
}

TEST(AnimObject, MalformedOrMissingKeysKeepTheirFields) {
    TAnimObject o;
    o.Index = 1;
    // The section belongs to index 2, so object 1 takes nothing from it.
    o.ReadProperties("[Obj2]\nWidth=5\n");
    EXPECT_EQ(o.Width, 0);
    // The section name matches in either case. 258 is 0x102 and Motion keeps its low byte, 2; a
    // non-zero DirFlip counts as true; both 0x and $ introduce hex. "12abc" is refused whole
    // instead of being read as 12.
    o.ReadProperties("[obj1]\nMotion=258\nSpeed=fast\nDirFlip=5\nHeight=0x10\nPosTop=$A\nOpacity=12abc\n");
    EXPECT_EQ(o.Motion, 2);
    EXPECT_EQ(o.Speed, 100);
    EXPECT_TRUE(o.DirFlip);
    EXPECT_EQ(o.Height, 16);
    EXPECT_EQ(o.PosTop, 10);
    EXPECT_EQ(o.Opacity, 0);
}

TEST(AnimObject, ResetStepsAndTheListOwnItsObjects) {
    TAnimObjects list;
    list.Add(std::make_unique<TAnimObject>());
    list.Items[0]->ResetSteps();
    EXPECT_EQ(list.Items[0]->StepX, 1);
    EXPECT_EQ(list.Count, 1);
    // Count is held apart from Items, so Clear has to reset both.
    list.Clear();
    EXPECT_EQ(list.Count, 0);
    EXPECT_TRUE(list.Items.empty());
}

}  // namespace
}  // namespace calmora
