// Rain: fall and slant, streak alphas and the split at three quarters,
// wrap and restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "effects/uRain.h"

namespace qv {
namespace {

// Drawn over transparent black, a pixel's alpha byte is the blended alpha.
int AlphaAt(const Surface32& s, int x, int y) { return s.Pixel(x, y) >> 24; }

struct RainFixture : testing::Test {
  Surface32 surface{200, 100, 0};
  RandomSource rng{5};
  TRain rain{rng};
  void SetUp() override {
    rain.Surface = &surface;
    rain.SpeedLevel = 10;
    rain.SpeedPercent = 100;
    rain.Opacity = 6;
    rain.DropLength = 10;
    rain.Angle = 90;  // straight down
  }
  void Place(std::vector<TDrop> drops) {
    rain.Drops = std::move(drops);
    rain.Count = static_cast<int32_t>(rain.Drops.size());
  }
  int Painted() const {
    int n = 0;
    for (int y = 0; y < surface.Height(); ++y)
      for (int x = 0; x < surface.Width(); ++x) n += surface.Pixel(x, y) != 0;
    return n;
  }
};

TEST_F(RainFixture, InitScattersDropsOfEveryClass) {
  rain.SetCount(1000);
  rain.Init();
  int sizes[5] = {}, lengths[5] = {};
  for (const TDrop& d : rain.Drops) {
    ASSERT_TRUE(d.X >= 0 && d.X < 200 && d.Y >= 0 && d.Y < 100);
    ASSERT_TRUE(d.Size >= 2 && d.Size <= 4);
    ASSERT_TRUE(d.Length >= 1 && d.Length <= 4);
    ++sizes[d.Size];
    ++lengths[d.Length];
  }
  for (int s = 2; s <= 4; ++s) EXPECT_GT(sizes[s], 0);
  for (int l = 1; l <= 4; ++l) EXPECT_GT(lengths[l], 0);
}

// k = Elapsed / 50 × SpeedSteps[level] / 100 × SpeedPercent / 100; a drop
// falls Size × k × 3 and moves cos(Angle) per pixel of fall.
TEST_F(RainFixture, FallAndSlantScaleWithElapsedTimeSpeedAndAngle) {
  const struct {
    int32_t elapsed, level, percent, angle;
    double fall4, move4;  // for a drop of size 4
  } cases[] = {
      {50, 10, 100, 90, 12, 0},         // k = 1, straight down
      {25, 20, 50, 90, 15, 0},          // k = 0.5 × 5 × 0.5 = 1.25
      {50, 10, 100, 180, 12, -12},      // 45 degrees to the left
      {50, 10, 100, 0, 12, 12},         // 45 degrees to the right
      {50, 10, 100, 135, 12, -8.48528137423857},  // SizeOrAngle 45: 7.07 left per 10 down
      {50, 30, 100, 90, 60, 0},         // level clamped to 20 (500 %)
      {50, -1, 100, 90, 1.2, 0},        // level clamped to 0 (10 %)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.elapsed << " ms, level " << c.level << ", angle "
                                    << c.angle);
    Place({{100, 10, 4, 1}, {100, 10, 2, 1}});
    rain.Elapsed = c.elapsed;
    rain.SpeedLevel = c.level;
    rain.SpeedPercent = c.percent;
    rain.Angle = c.angle;
    rain.Step();
    EXPECT_DOUBLE_EQ(rain.Drops[0].Y, 10 + c.fall4);
    EXPECT_NEAR(rain.Drops[0].X, 100 + c.move4, 1e-9);
    EXPECT_DOUBLE_EQ(rain.Drops[1].Y, 10 + c.fall4 / 2);  // size 2 falls half as far
  }
}

struct Streak {
  int size, length;
  int y0;
  int tailRows, tailAlpha, headRows, headAlpha, grey;
};

// Vertical streaks at opacity 6: the tail covers the rows down to three
// quarters of the streak, the head the rest; the lower end is not painted.
TEST_F(RainFixture, StreakAlphasAndTheSplitAtThreeQuarters) {
  const Streak cases[] = {
      {4, 4, 10, 12, 78, 4, 141, 255},  // 16 rows
      {3, 4, 10, 9, 66, 3, 129, 227},   // 12 rows
      {2, 4, 10, 6, 54, 2, 117, 218},   // 8 rows
      {3, 1, 10, 2, 66, 1, 129, 227},   // 3 rows: 2.25 rounds to 2
      {2, 1, 10, 2, 54, 0, 117, 218},   // 2 rows: 11.5 rounds to the even 12
      {2, 1, 11, 1, 54, 1, 117, 218},   //         12.5 rounds to the even 12
  };
  for (const Streak& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " length " << c.length);
    surface.Fill(0);
    Place({{50, static_cast<double>(c.y0), c.size, c.length}});
    rain.DrawDrops();
    const int rows = c.tailRows + c.headRows;
    EXPECT_EQ(Painted(), rows);
    for (int y = c.y0; y < c.y0 + rows; ++y) {
      const bool tail = y < c.y0 + c.tailRows;
      const int a = tail ? c.tailAlpha : c.headAlpha;
      EXPECT_EQ(AlphaAt(surface, 50, y), a) << "row " << y;
      const int red = (surface.Pixel(50, y) >> 16) & 0xFF;
      EXPECT_NEAR(red, c.grey * a / 255.0, 0.51) << "row " << y;
    }
  }
}

// With Angle 180 (SizeOrAngle 0) the streak runs down and left at 45
// degrees: one pixel per row, one column left per row.
TEST_F(RainFixture, FortyFiveDegreeSlant) {
  rain.Angle = 180;
  Place({{40, 10, 4, 4}});
  rain.DrawDrops();
  EXPECT_EQ(Painted(), 16);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(AlphaAt(surface, 40 - i, 10 + i), i < 12 ? 78 : 141) << i;
  EXPECT_EQ(surface.Pixel(24, 26), 0u);  // the lower end
}

TEST_F(RainFixture, ZeroDropLengthDrawsNothing) {
  rain.DropLength = 0;
  rain.SetCount(500);
  rain.Init();
  rain.Elapsed = 40;
  rain.Step();
  EXPECT_EQ(Painted(), 0);
}

// A streak far longer than the surface is clipped, not walked.
TEST_F(RainFixture, HugeDropLengthIsClipped) {
  rain.DropLength = INT_MAX;
  rain.Opacity = 10;
  Place({{70, 20, 4, 4}});
  rain.DrawDrops();
  EXPECT_EQ(Painted(), 80);
  EXPECT_EQ(AlphaAt(surface, 70, 20), 130);  // tail all the way down
  EXPECT_EQ(AlphaAt(surface, 70, 99), 130);
}

// Passing x = -20 moving left puts a drop at W..W + 99; passing W + 20
// moving right at -99..0; falling below H puts it at -99..0, same X.
TEST_F(RainFixture, WrapAndRestartRanges) {
  rain.Elapsed = 50;  // k = 1: size 2 falls 6
  const struct {
    TDrop start;
    int angle;
    double lo, hi;
    bool vertical;
  } cases[] = {
      {{-19.5, 50, 2, 1}, 180, 200, 299, false},
      {{219.0, 50, 2, 1}, 0, -99, 0, false},
      {{120.0, 99, 2, 1}, 90, -99, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start.X << "," << c.start.Y);
    rain.Angle = c.angle;
    Place(std::vector<TDrop>(1000, c.start));
    rain.Step();
    double lo = 1e9, hi = -1e9;
    for (const TDrop& d : rain.Drops) {
      const double v = c.vertical ? d.Y : d.X;
      ASSERT_EQ(v, std::floor(v));
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      if (c.vertical) {
        ASSERT_EQ(d.X, c.start.X);
      }
    }
    EXPECT_EQ(lo, c.lo);
    EXPECT_EQ(hi, c.hi);
  }
  // On the edges themselves nothing wraps or restarts.
  rain.Angle = 180;
  Place({{-14, 50, 2, 1}});
  rain.Step();
  EXPECT_EQ(rain.Drops[0].X, -20);
  rain.Angle = 90;
  Place({{5, 94, 2, 1}});
  rain.Step();
  EXPECT_EQ(rain.Drops[0].Y, 100);
}

TEST(Rain, SameSeedSameFrames) {
  Surface32 a(160, 120, 0xFF000000), b(160, 120, 0xFF000000);
  RandomSource ra(3), rb(3);
  TRain sa(ra), sb(rb);
  sa.Surface = &a;
  sb.Surface = &b;
  for (TRain* r : {&sa, &sb}) {
    r->SetCount(400);
    r->Init();
    r->SpeedLevel = 10;
    r->SpeedPercent = 100;
    r->Opacity = 6;
    r->DropLength = 10;
    r->Angle = 110;
    r->Elapsed = 33;
  }
  for (int i = 0; i < 30; ++i) {
    sa.Step();
    sb.Step();
  }
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == Surface32(160, 120, 0xFF000000));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Every pixel a drop paints lies inside DropBounds, at any slant, length
// and class; the frame loop repaints only there.
TEST_F(RainFixture, DropBoundsHoldEveryPaintedPixel) {
  const int32_t angles[] = {90, 45, 135, 10, 170, 0, 180, 300};
  const int32_t lengths[] = {1, 4};
  for (int32_t angle : angles)
    for (int32_t length : lengths)
      for (int32_t size = 2; size <= 4; ++size) {
        SCOPED_TRACE(testing::Message() << angle << " " << length << " " << size);
        rain.Angle = angle;
        rain.DropLength = 30;
        surface.Fill(0);
        Place({TDrop{100.4, 30.6, size, length}});
        rain.DrawDrops();
        const Rect b = rain.DropBounds(rain.Drops[0]);
        int painted = 0;
        for (int y = 0; y < 100; ++y)
          for (int x = 0; x < 200; ++x)
            if (surface.Pixel(x, y) != 0) {
              ++painted;
              EXPECT_TRUE(x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom) << x << "," << y;
            }
        EXPECT_GT(painted, 0);
      }
}

}  // namespace
}  // namespace qv
