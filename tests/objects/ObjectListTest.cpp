// The object list: kinds by ObjType, the Index rule, Add and Clear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/uAnimObjects.h"
#include "objects/uGifObject.h"
#include "objects/uImgObject.h"
#include "platform/IniStore.h"

using namespace qv;

namespace {

char KindOf(TAnimObject& o) {
  if (dynamic_cast<TGifObject*>(&o)) return 'G';
  if (dynamic_cast<TImgObject*>(&o)) return 'I';
  return '?';
}

TEST(ObjectList, KindsAndIndexes) {
  struct Case {
    const char* text;
    std::string kinds;                // in list order
    std::vector<int> motionSpeeds;    // as each object read them
  };
  const Case cases[] = {
      {"", "", {}},
      {"[Obj0]\nObjType=GIF\nMotionSpeed=1\n[Obj1]\nObjType=IMG\nMotionSpeed=2\n", "GI", {1, 2}},
      {"[Obj0]\nObjType=gif\n", "", {}},
      {"[Obj0]\nObjType= IMG \n", "I", {10}},  // values are trimmed
      {"[Obj0]\nObjType=Img\n[Obj1]\nObjType=JPG\n", "", {}},
      // k runs over the section count: Obj2 makes the second object, which
      // reads the keys of section Obj1.
      {"[Obj0]\nObjType=IMG\nMotionSpeed=1\n[Obj1]\nMotionSpeed=7\n[Obj2]\nObjType=GIF\nMotionSpeed=3\n",
       "IG", {1, 7}},
      // Two sections, so k is 0 and 1: one object.
      {"[Scene]\nObjType=GIF\n[Obj0]\nObjType=IMG\n", "I", {10}},
      // A section past the count is never looked at.
      {"[Obj1]\nObjType=IMG\n", "", {}},
      {"[Obj0]\nObjType=IMG\n[obj0]\nObjType=GIF\n", "I", {10}},  // one section, twice
  };
  for (const Case& c : cases) {
    TAnimObjects list;
    list.LoadFromText(c.text);
    std::string kinds;
    std::vector<int> speeds;
    for (int i = 0; i < list.Count(); ++i) {
      kinds += KindOf(list[i]);
      speeds.push_back(list[i].MotionSpeed);
      EXPECT_EQ(list[i].Index, i);
    }
    EXPECT_EQ(kinds, c.kinds) << c.text;
    EXPECT_EQ(speeds, c.motionSpeeds) << c.text;
    EXPECT_EQ(list.Empty(), c.kinds.empty());
  }
}

// Objects past the cap are not made (nor their workers); the list counts
// them; a section of no known kind is not counted.
TEST(ObjectList, ObjectsPastTheCapAreNotLoaded) {
  const int cap = TAnimObjects::kMaxObjects;
  std::string text;
  for (int k = 0; k < cap + 5; ++k)
    text += "[Obj" + std::to_string(k) + "]\nObjType=" + (k % 2 ? "GIF" : "IMG") +
            "\nMotionSpeed=" + std::to_string(k) + "\n";
  text += "[Obj" + std::to_string(cap + 5) + "]\nObjType=JPG\n";
  TAnimObjects list;
  list.LoadFromText(text);
  ASSERT_EQ(list.Count(), cap);
  EXPECT_EQ(list.NotLoaded(), 5);
  EXPECT_EQ(list[cap - 1].MotionSpeed, cap - 1);
  EXPECT_EQ(KindOf(list[cap - 1]), (cap - 1) % 2 ? 'G' : 'I');
  list.LoadFromText("[Obj0]\nObjType=IMG\n");
  EXPECT_EQ(list.NotLoaded(), 0);
}

// Every object reads its own section of one parsed text and keeps only its
// values: writing one object's description gives its section alone, and
// writing changes nothing in the object.
TEST(ObjectList, EachObjectKeepsOnlyItsOwnSection) {
  TAnimObjects list;
  list.LoadFromText(
      "[Obj0]\nObjType=IMG\nFilename=a.bmp\nPosLeft=5\n; note\n"
      "[Obj1]\nObjType=GIF\nFilename=b.gif\nPosLeft=6\n[Other]\nX=1\n");
  ASSERT_EQ(list.Count(), 2);
  std::string first, again;
  const TAnimObject& gif = list[1];
  gif.WriteDescription(first);
  gif.WriteDescription(again);
  EXPECT_EQ(first, again);
  const IniStore written(first);
  EXPECT_EQ(written.Sections(), std::vector<std::string>{"Obj1"});
  EXPECT_EQ(written.ReadString("Obj1", "Filename", ""), "b.gif");
  EXPECT_EQ(written.ReadInteger("Obj1", "PosLeft", 0), 6);
}

TEST(ObjectList, LoadingAgainReplacesTheObjects) {
  TAnimObjects list;
  list.LoadFromText("[Obj0]\nObjType=IMG\n[Obj1]\nObjType=IMG\n");
  ASSERT_EQ(list.Count(), 2);
  list.LoadFromText("[Obj0]\nObjType=GIF\nFilename=x.gif\n");
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(KindOf(list[0]), 'G');
  EXPECT_EQ(static_cast<TGifObject&>(list[0]).Filename, "x.gif");
  list.Clear();
  EXPECT_TRUE(list.Empty());
}

TEST(ObjectList, AddGivesIndexAndRunSettings) {
  VirtualClock clock(123);
  TAnimObjects list;
  list.SetClock(clock);
  list.SetOffline(true);
  TAnimObject& a = list.Add(std::make_unique<TImgObject>());
  TAnimObject& b = list.Add(std::make_unique<TGifObject>());
  EXPECT_EQ(a.Index, 0);
  EXPECT_EQ(b.Index, 1);
  EXPECT_EQ(&b.GetClock(), &clock);
  // Offline objects never run a worker thread.
  b.SetScene(Rect{}, 10, 10);
  b.Start();
  EXPECT_EQ(b.GetWorker().GetState(), TObjectThread::State::Paused);
  EXPECT_TRUE(b.Running);
}

// Plain objects with a 20 x 10 picture size on a 640 x 480 design.
TAnimObject& AddPlain(TAnimObjects& list, const std::string& description) {
  TAnimObject& o = list.Add(std::make_unique<TAnimObject>());
  o.ReadDescription(description);
  o.ImageWidth = 20;
  o.ImageHeight = 10;
  o.SetScene(Rect{0, 0, 640, 480}, 640, 480);
  return o;
}

TEST(ObjectList, OfflineSteppingIsOneStepPerFiveVirtualMilliseconds) {
  VirtualClock clock(0);
  TAnimObjects list;
  list.SetClock(clock);
  list.SetOffline(true);
  AddPlain(list, "");
  AddPlain(list, "[Obj1]\nDisplaySec=1\n");
  list.AdvanceOffline(clock, 20);
  EXPECT_EQ(list[0].StepState().StepCount, 0);  // not started: no steps
  for (auto& o : list) o->Start();
  list.AdvanceOffline(clock, 12);  // two steps, 2 ms carried
  EXPECT_EQ(clock.Ticks(), 30u);
  list.AdvanceOffline(clock, 3);  // with the carry: a third
  EXPECT_EQ(clock.Ticks(), 35u);
  EXPECT_EQ(list[0].StepState().StepCount, 3);
  EXPECT_EQ(list[1].StepState().StepCount, 0);  // still waiting
  list.AdvanceOffline(clock, 1000);
  EXPECT_TRUE(list[1].Showing);
  EXPECT_EQ(list[1].StepState().StepCount, 4);  // showing from 1020 ms to 1035 ms
}

// The same seed and clock give the same positions, run after run.
TEST(ObjectList, OfflineRunsRepeatExactly) {
  auto run = [](uint64_t salt) {
    VirtualClock clock(777);
    TAnimObjects list;
    list.SetClock(clock);
    list.SetOffline(true);
    list.SetSeedSalt(salt);
    AddPlain(list, "[Obj0]\nMotion=1\nMotionSpeed=40\n");
    AddPlain(list, "[Obj1]\nMotion=2\nMotionSpeed=40\nPosLeftType=4\n");
    for (auto& o : list) o->Start();
    std::vector<double> xs;
    for (int frame = 0; frame < 50; ++frame) {
      list.AdvanceOffline(clock, 33);
      for (auto& o : list) xs.push_back(o->X);
    }
    return xs;
  };
  EXPECT_EQ(run(1), run(1));
  EXPECT_NE(run(1), run(2));
}

}  // namespace

#include "objects/ObjectsJson.h"

namespace {

TEST(ObjectList, InspectionListsEveryObjectWithItsKeys) {
  TAnimObjects list;
  list.LoadFromText(
      "[Obj0]\nObjType=GIF\nFilename=C:\\Pics\\b\xE9te.gif\nMotion=5\n"
      "[Obj1]\nObjType=IMG\nFilename=sun.png\nOffScreenOpt=LR\nOpacity=0x7\n");
  const auto json = ObjectsToJson(list);
  ASSERT_EQ(json.size(), 2u);
  EXPECT_EQ(json[0]["Index"], 0);
  EXPECT_EQ(json[0]["ObjType"], "GIF");
  EXPECT_EQ(json[0]["Filename"], "C:\\Pics\\b\xC3\xA9te.gif");  // shown in UTF-8
  EXPECT_EQ(json[0]["Motion"], 5);
  EXPECT_EQ(json[0]["AnimSpeed"], 10);
  EXPECT_EQ(json[1]["ObjType"], "IMG");
  EXPECT_EQ(json[1]["OffScreenOpt"], "LR");
  EXPECT_EQ(json[1]["Opacity"], 7);
  EXPECT_EQ(json[1]["TransparentType"], 0);
  EXPECT_EQ(json[1].size(), 1u + 38u + 5u);  // Index, base keys, kind keys
}

}  // namespace
