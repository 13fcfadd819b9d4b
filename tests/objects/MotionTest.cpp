// Placement, motion kinds, facing and the display clock, stepped by hand on
// a virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "objects/uAnimObject.h"

using namespace qv;

namespace {

// An object with a picture of `w` x `h` on an 800 x 600 design shown 1:1.
struct Fixture {
  // Each Fixture owns its own clock, so time moves only through StepFor or a direct Advance, and
  // every object in a test sees the same virtual time.
  VirtualClock clock{1000};
  TAnimObject o{clock};
  // The picture size is set after the description is read and before SetScene and Prepare, because
  // Prepare insets the motion area by half the picture, as the MotionArea test checks.
  explicit Fixture(const char* description, int w = 100, int h = 50) {
    o.ReadDescription(description);
    o.ImageWidth = w;
    o.ImageHeight = h;
    o.SetScene(Rect{0, 0, 800, 600}, 800, 600);
    o.Prepare();
  }
  // Each step advances the clock 5 ms before stepping, so 200 steps are one virtual second; the
  // DisplayClock tests count their times this way.
  void StepFor(int steps) {
    for (int i = 0; i < steps; ++i) {
      clock.Advance(5);
      o.Step();
    }
  }
};

TEST(Placement, StartValueByType) {
  struct Case {
    uint8_t type;
    int lo, hi, draw, expected;
  };
  // Types 0, 6 and 255 keep the given 77; type 1 gives lo, type 2 gives hi, and type 3 gives the
  // midpoint by integer division, so (10 + 111) / 2 gives 60. Type 4 returns the draw itself. Type
  // 5 maps a draw below the midpoint to lo - draw and any other draw to 2 * hi - draw, so a draw
  // of 60 gives 220 - 60 = 160.
  const Case cases[] = {
      {0, 10, 110, 0, 77},    {1, 10, 110, 0, 10},   {2, 10, 110, 0, 110},
      {3, -50, 850, 0, 400},  {3, 10, 111, 0, 60},   {4, 10, 110, 42, 42},
      {5, 10, 110, 30, -20},  // 30 < 60: L - r, not 2L - r
      {5, 10, 110, 80, 140},  // 2R - r
      {5, 10, 110, 60, 160},  {6, 10, 110, 0, 77},   {255, 10, 110, 0, 77},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TAnimObject::StartFromDraw(c.type, 77, c.lo, c.hi, c.draw), c.expected)
        << int(c.type) << " " << c.draw;
}

TEST(Placement, MotionAreaKeepsOrFreesThePicture) {
  // With the defaults the area is inset by half the 100 x 50 picture: Left 50, Top 25, and Bottom
  // 600 - 25 = 575.
  Fixture kept("[Obj0]\nWidthSize=200\n");
  EXPECT_EQ(kept.o.StepState().MotionArea.Left, 50);
  EXPECT_EQ(kept.o.StepState().MotionArea.Top, 25);
  EXPECT_EQ(kept.o.StepState().MotionArea.Right, 700);  // 800 - Round(50 * 200 / 100)
  EXPECT_EQ(kept.o.StepState().MotionArea.Bottom, 575);

  // RestrictArea=0 widens the area by half the picture instead, giving -50 to 850. Type 3 then
  // centres X at 400, and PosTopType=1 puts Y at the top edge, -25.
  Fixture free("[Obj0]\nRestrictArea=0\nPosLeftType=3\nPosTopType=1\n");
  EXPECT_EQ(free.o.StepState().MotionArea.Left, -50);
  EXPECT_EQ(free.o.StepState().MotionArea.Right, 850);
  EXPECT_EQ(free.o.PosLeft, 400);
  EXPECT_EQ(free.o.PosTop, -25);
  EXPECT_EQ(free.o.X, 400);
  EXPECT_EQ(free.o.Y, -25);

  // The area is given explicitly as 100..300 by 100..200, and the 41 x 21 picture insets it by 20
  // and 10. PosLeftType=2 therefore starts X at the area's right edge, 280.
  Fixture own("[Obj0]\nMotionAreaType=1\nMoveAreaRectleft=100\nMoveAreaRecttop=100\n"
              "MoveAreaRectright=300\nMoveAreaRectbottom=200\nPosLeftType=2\n",
              41, 21);
  EXPECT_EQ(own.o.StepState().MotionArea.Left, 120);
  EXPECT_EQ(own.o.StepState().MotionArea.Top, 110);
  EXPECT_EQ(own.o.StepState().MotionArea.Right, 280);
  EXPECT_EQ(own.o.StepState().MotionArea.Bottom, 190);
  EXPECT_EQ(own.o.X, 280);
}

TEST(Placement, RandomStartsStayInTheirRange) {
  for (int seed = 0; seed < 40; ++seed) {
    Fixture f("[Obj0]\nPosLeftType=4\nPosTopType=5\n");
    // The salt is set after the Fixture's own Prepare, so Prepare is called again to draw the
    // start from the salted seed.
    f.o.SetSeedSalt(seed);
    f.o.Prepare();
    const Rect& a = f.o.StepState().MotionArea;
    EXPECT_GE(f.o.PosLeft, a.Left);
    EXPECT_LT(f.o.PosLeft, a.Right);
    // Type 5 lands outside the range: T - r for a draw r in the upper half's
    // complement (at most T - T = 0), else 2B - r (above B).
    EXPECT_TRUE(f.o.PosTop <= 0 || f.o.PosTop > a.Bottom) << f.o.PosTop;
  }
}

TEST(Placement, InitialDirections) {
  struct Case {
    int dir, x, y;  // 0: random
  };
  // Directions 0 and 9 are both checked to give -1 and +1 on each axis across the 32 seeds.
  // Directions 1 to 8 always give the one pair listed.
  const Case cases[] = {{0, 0, 0},  {1, -1, 0}, {2, 1, 0},   {3, 0, -1}, {4, 0, 1},
                        {5, -1, -1}, {6, 1, -1}, {7, -1, 1}, {8, 1, 1},  {9, 0, 0}};
  for (const Case& c : cases) {
    std::set<int> seenX, seenY;
    for (int seed = 0; seed < 32; ++seed) {
      Fixture f(("[Obj0]\nInitialDir=" + std::to_string(c.dir) + "\n").c_str());
      f.o.SetSeedSalt(seed);
      f.o.Prepare();
      seenX.insert(f.o.StepState().BounceDirX);
      seenY.insert(f.o.StepState().BounceDirY);
      // The wrap and wander tracks start with the same senses as the bounce track.
      EXPECT_EQ(f.o.StepState().WrapDirX, f.o.StepState().BounceDirX);
      EXPECT_EQ(f.o.StepState().WanderDirY, f.o.StepState().BounceDirY);
    }
    const std::set<int> both{-1, 1};
    EXPECT_EQ(seenX, c.x ? std::set<int>{c.x} : both) << c.dir;
    EXPECT_EQ(seenY, c.y ? std::set<int>{c.y} : both) << c.dir;
  }
}

TEST(Motion, StillKindsKeepTheStartPosition) {
  // Kinds 0, 8 and 12 never move the object, but every step is still counted.
  for (int kind : {0, 8, 12}) {
    Fixture f(("[Obj0]\nMotion=" + std::to_string(kind) + "\nPosLeft=300\nPosTop=200\n").c_str());
    f.StepFor(200);
    EXPECT_EQ(f.o.X, 300) << kind;
    EXPECT_EQ(f.o.Y, 200) << kind;
    EXPECT_EQ(f.o.StepState().StepCount, 200);
  }
}

TEST(Motion, BounceKindsFollowTheirAxes) {
  Fixture h("[Obj0]\nMotion=3\nMotionSpeed=50\n");
  h.StepFor(50);
  EXPECT_NE(h.o.X, 100);
  EXPECT_EQ(h.o.Y, 100);
  Fixture v("[Obj0]\nMotion=4\nMotionSpeed=50\n");
  v.StepFor(50);
  EXPECT_EQ(v.o.X, 100);
  EXPECT_NE(v.o.Y, 100);
  Fixture both("[Obj0]\nMotion=2\nMotionSpeed=50\n");
  both.StepFor(2000);
  const Rect& a = both.o.StepState().MotionArea;
  // For the two-axis bounce, X is the bounce track itself. The 6-unit margin allows for the
  // overshoot of a single step at speed 50.
  EXPECT_EQ(both.o.X, both.o.StepState().BounceX);
  // The track turns at the area's edges: it never gets far past them.
  EXPECT_GT(both.o.X, a.Left - 6.0);
  EXPECT_LT(both.o.X, a.Right + 6.0);
}

// Wrap: the object keeps its first sense of travel and jumps back to the
// other side whenever the bounce track turns.
TEST(Motion, WrapHorizontallyKeepsGoingRight) {
  // InitialDir=2 starts the object moving right. A fall in X therefore only happens at a wrap
  // jump.
  Fixture f("[Obj0]\nMotion=5\nInitialDir=2\nMotionSpeed=100\n");
  const Rect a = f.o.StepState().MotionArea;
  const double mid = (a.Left + a.Right) / 2.0;
  int jumps = 0;
  double last = f.o.X;
  for (int i = 0; i < 2000; ++i) {
    f.StepFor(1);
    const double x = f.o.X;
    // Any step that lowers X must cross the midpoint from the right half to the left half, so a
    // slow drift back fails the check.
    if (x < last) {
      EXPECT_TRUE(last > mid && x < mid) << "step " << i << ": " << last << " -> " << x;
      ++jumps;
    }
    last = x;
  }
  EXPECT_GE(jumps, 2);
  EXPECT_EQ(f.o.Y, 100);
}

TEST(Motion, CircleTurnsClockwiseFromTheBottom) {
  // MotionSpeed 10: Speed 100, a tenth of a degree a step.
  Fixture f("[Obj0]\nMotion=7\n", 100, 50);
  // The area is 50..750 by 25..575, so cx = 400 and cy = 300. The radii are then 350 - 50 = 300
  // and 275 - 25 = 250.
  const Rect& a = f.o.StepState().MotionArea;  // 50, 25, 750, 575
  const double cx = a.Left + (a.Right - a.Left) / 2, cy = a.Top + (a.Bottom - a.Top) / 2;
  const double rx = (a.Right - a.Left) / 2 - 50, ry = (a.Bottom - a.Top) / 2 - 25;
  // The first step moves a tenth of a degree from the bottom point. X falls just below cx, and Y
  // stays within 1e-3 of the bottom.
  f.StepFor(1);
  EXPECT_LT(f.o.X, cx);
  EXPECT_GT(f.o.X, cx - 1.0);
  EXPECT_NEAR(f.o.Y, cy + ry, 1e-3);
  // After 900 steps the object has turned 90 degrees. It then sits at the leftmost point.
  f.StepFor(899);  // a quarter turn: the left
  EXPECT_NEAR(f.o.X, cx - rx, 1e-6);
  EXPECT_NEAR(f.o.Y, cy, 1e-6);
  f.StepFor(900);  // half: the top
  EXPECT_NEAR(f.o.X, cx, 1e-6);
  EXPECT_NEAR(f.o.Y, cy - ry, 1e-6);
  f.StepFor(1800);  // 3600 steps: a full turn
  EXPECT_NEAR(f.o.X, cx, 1e-6);
  EXPECT_NEAR(f.o.Y, cy + ry, 1e-6);
}

TEST(Motion, JitterMovesByWholeStepsOfSpeedOverAThousand) {
  // The offsets are multiplied by 4 and rounded. The 500 steps must produce all nine quarter
  // offsets from -4 to 4 on X.
  Fixture f("[Obj0]\nMotion=9\nMotionSpeed=25\n");  // Speed 250: steps of 0.25
  std::set<double> dxs;
  double x = f.o.X, y = f.o.Y;
  for (int i = 0; i < 500; ++i) {
    f.StepFor(1);
    const double dx = f.o.X - x, dy = f.o.Y - y;
    EXPECT_LE(std::abs(dx), 1.0 + 1e-9);
    EXPECT_LE(std::abs(dy), 1.0 + 1e-9);
    EXPECT_NEAR(std::remainder(dx, 0.25), 0.0, 1e-9);
    dxs.insert(std::round(dx * 4));
    x = f.o.X;
    y = f.o.Y;
  }
  EXPECT_EQ(dxs.size(), 9u);  // -4 .. 4 quarters
}

TEST(Motion, WanderStaysNearItsArea) {
  // Wander may overshoot the area a little, so the test allows 40 units on every side. X must
  // equal WanderX after each step.
  Fixture f("[Obj0]\nMotion=1\nMotionSpeed=30\n");
  const Rect& a = f.o.StepState().MotionArea;
  for (int i = 0; i < 5000; ++i) {
    f.StepFor(1);
    ASSERT_EQ(f.o.X, f.o.StepState().WanderX);
    ASSERT_GT(f.o.X, a.Left - 40.0);
    ASSERT_LT(f.o.X, a.Right + 40.0);
    ASSERT_GT(f.o.Y, a.Top - 40.0);
    ASSERT_LT(f.o.Y, a.Bottom + 40.0);
  }
}

TEST(Motion, PictureWiderThanTheAreaTurnsLeft) {
  // A 1000-wide picture on the 800-wide design insets the area past itself, so Left 500 exceeds
  // Right 300. One step then turns the object left even though it started rightward.
  Fixture f("[Obj0]\nMotion=3\nInitialDir=2\nPosLeftType=3\n", 1000, 50);
  ASSERT_GT(f.o.StepState().MotionArea.Left, f.o.StepState().MotionArea.Right);
  f.StepFor(1);
  EXPECT_EQ(f.o.StepState().BounceDirX, -1);
}

TEST(Facing, FlipFollowsTheDirectionOfTravel) {
  struct Case {
    int facing, dirFlip, initialDir;
    bool expected;
  };
  const Case cases[] = {
      {1, 1, 1, true},   // faces right, moves left: mirrored
      {1, 1, 2, false},  // faces right, moves right
      {0, 1, 1, false},  // faces left, moves left
      {0, 1, 2, true},   // faces left, moves right: mirrored
      {1, 0, 1, false},  // no DirFlip
      {2, 1, 1, false},  // other facing: unchanged
  };
  for (const Case& c : cases) {
    Fixture f(("[Obj0]\nMotion=3\nMotionSpeed=20\nPosLeftType=3\nObjFacing=" +
               std::to_string(c.facing) + "\nDirFlip=" + std::to_string(c.dirFlip) +
               "\nInitialDir=" + std::to_string(c.initialDir) + "\n")
                  .c_str());
    // After 20 steps at speed 20 the object is still travelling in its first direction. Flipped
    // therefore reflects InitialDir alone.
    f.StepFor(20);
    EXPECT_EQ(f.o.Flipped, c.expected) << c.facing << c.dirFlip << c.initialDir;
  }
}

TEST(Facing, NoHorizontalChangeKeepsTheFacing) {
  Fixture f("[Obj0]\nMotion=4\nDirFlip=1\nObjFacing=1\n");
  // Motion 4 never changes X, so the Flipped value set by hand survives the steps, whether true or
  // false.
  f.o.Flipped = true;
  f.StepFor(10);
  EXPECT_TRUE(f.o.Flipped);
  f.o.Flipped = false;
  f.StepFor(10);
  EXPECT_FALSE(f.o.Flipped);
}

TEST(DisplayClock, ShowsAtOnceWithoutDelay) {
  Fixture f("[Obj0]\nMotion=3\nMotionSpeed=50\n");
  // Without DisplaySec the object is showing straight after Prepare.
  EXPECT_TRUE(f.o.Showing);
  f.StepFor(3);
  EXPECT_NE(f.o.X, 100);
}

TEST(DisplayClock, WaitingKeepsThePosition) {
  Fixture f("[Obj0]\nMotion=3\nMotionSpeed=50\nDisplaySec=5\n");
  EXPECT_FALSE(f.o.Showing);
  // After 999 steps, or 4995 ms, the object is still waiting. While waiting it neither moves nor
  // counts steps.
  f.StepFor(999);  // 4995 ms
  EXPECT_FALSE(f.o.Showing);
  EXPECT_EQ(f.o.X, 100);
  EXPECT_EQ(f.o.StepState().StepCount, 0);
  // The 1000th step lands on 5000 ms. It starts the showing and is counted as the first step.
  f.StepFor(1);
  EXPECT_TRUE(f.o.Showing);
  EXPECT_EQ(f.o.StepState().StepCount, 1);
}

// Shows 60 s, hides 30 s, shows again from the start position, and so on.
TEST(DisplayClock, TimedShowingsComeBackFromTheStart) {
  Fixture f("[Obj0]\nMotion=3\nMotionSpeed=50\nDisplayDurationType=1\nDisplayDurationSec=60\n"
            "RedisplayDelay=30\nPosLeft=300\n");
  struct Check {
    int atMs;
    bool showing;
  };
  // Each check is reached by stepping (atMs - t) / 5 times. Each showing lasts 60 s, and the
  // object stays hidden for the 30 s delay before showing again.
  const Check checks[] = {{59995, true},  {60000, false}, {89995, false},
                          {90000, true},  {149995, true}, {150000, false},
                          {179995, false}, {180000, true}};
  int t = 0;
  bool movedAway = false;
  for (const Check& c : checks) {
    f.StepFor((c.atMs - t) / 5);
    t = c.atMs;
    EXPECT_EQ(f.o.Showing, c.showing) << c.atMs;
    if (c.showing && f.o.X != 300) movedAway = true;
    if (!c.showing) {
      // Whenever the object is hidden, X is back at the PosLeft start of 300.
      EXPECT_EQ(f.o.X, 300) << "placed again at " << c.atMs;
    }
  }
  EXPECT_TRUE(movedAway);
}

TEST(DisplayClock, WithoutRedisplayTheObjectEnds) {
  Fixture f("[Obj0]\nDisplayDurationType=1\nDisplayDurationSec=1\nRedisplay=0\n");
  f.StepFor(200);
  EXPECT_FALSE(f.o.Showing);
  // With Redisplay=0 the phase start is cleared once the object is hidden, and even an hour of
  // virtual time does not bring it back.
  EXPECT_EQ(f.o.StepState().PhaseStart, TAnimObject::kNoPhase);
  f.clock.Advance(3600 * 1000);
  f.StepFor(10);
  EXPECT_FALSE(f.o.Showing);
}

TEST(DisplayClock, WithoutResetPosTheObjectGoesOnFromWhereItWas) {
  Fixture f("[Obj0]\nMotion=3\nMotionSpeed=50\nDisplayDurationType=1\nDisplayDurationSec=1\n"
            "RedisplayDelay=1\nResetPos=0\n");
  f.StepFor(200);
  ASSERT_FALSE(f.o.Showing);
  const double x = f.o.X;
  // At the hide the object has already moved from 100. With ResetPos=0 it shows again from that
  // moved position, not from its start.
  EXPECT_NE(x, 100);
  f.StepFor(200);
  EXPECT_TRUE(f.o.Showing);
  EXPECT_NE(f.o.X, 100);
}

// Duration type 2 ends a showing once the object has left through a side it
// may leave by.
TEST(DisplayClock, LeavingThroughAnOpenSideEndsTheShowing) {
  // The object starts at 700 moving right at speed 100 in the widened area. OffScreenOpt lists the
  // sides it may leave by.
  const char* base =
      "[Obj0]\nMotion=3\nInitialDir=2\nMotionSpeed=100\nRestrictArea=0\nDisplayDurationType=2\n"
      "Redisplay=0\nPosLeft=700\nOffScreenOpt=";
  Fixture right((std::string(base) + "R\n").c_str());
  right.StepFor(400);
  EXPECT_FALSE(right.o.Showing);
  // Leaving through the open right side ends the showing once BounceX is past the 800 edge.
  EXPECT_GT(right.o.StepState().BounceX, 800);

  // Only top and bottom open: it turns at the right and at the left.
  Fixture closed((std::string(base) + "TB\n").c_str());
  closed.StepFor(400);
  EXPECT_TRUE(closed.o.Showing);
  // The left side open: it leaves there after turning at the right.
  Fixture left((std::string(base) + "L\n").c_str());
  left.StepFor(400);
  EXPECT_FALSE(left.o.Showing);
  // With only the left side open, the track turns at the right edge and then leaves past -50 on
  // the left.
  EXPECT_LE(left.o.StepState().BounceX, -50);
}

}  // namespace
