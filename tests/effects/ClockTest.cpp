// Clock: dial geometry, placement, hand directions and the drawing.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/uClock.h"

namespace qv {
namespace {

constexpr uint32_t kBlack = 0xFF000000;

int Red(const Surface32& s, int x, int y) { return (s.Pixel(x, y) >> 16) & 0xFF; }

struct ClockFixture : testing::Test {
  VirtualClock time;
  TClock clock{time};
  void SetUp() override {
    clock.ClockColor = 0xFFFFFF;
    clock.ClockAlpha = 180;
    clock.SetSize(128, 128);  // a scene 1024 pixels wide
  }
  void RenderAt(int h, int m, int s, uint32_t background) {
    time.SetTimeOfDay(TimeOfDay{h, m, s, 0});
    clock.Face.Fill(background);
    clock.Render();
  }
};

TEST(Clock, StartsAsAHundredPixelSquare) {
  VirtualClock time;
  TClock clock(time);
  EXPECT_EQ(clock.Face.Width(), 100);
  EXPECT_EQ(clock.Face.Height(), 100);
  EXPECT_EQ(clock.ClockWidth, 100);
  EXPECT_EQ(clock.ClockHeight, 100);
  EXPECT_EQ(clock.DialOuter[60], (TPoint{50, 10}));  // r = 40
}

// 128 x 128: cx = cy = 64, r = 54, minute marks reach in to 51, hour marks
// to 46.
TEST_F(ClockFixture, DialGeometryForA1024WideScene) {
  EXPECT_EQ(clock.Face.Width(), 128);
  EXPECT_EQ(clock.Face.Height(), 128);
  const struct {
    int mark;
    TPoint outer, inner;
  } cases[] = {
      {60, {64, 10}, {64, 18}},   {15, {118, 64}, {110, 64}}, {30, {64, 118}, {64, 110}},
      {45, {10, 64}, {18, 64}},   {1, {70, 10}, {69, 13}},    {5, {91, 17}, {87, 24}},
      {7, {100, 24}, {98, 26}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mark);
    EXPECT_EQ(clock.DialOuter[c.mark], c.outer);
    EXPECT_EQ(clock.DialInner[c.mark], c.inner);
  }
  for (int i = 1; i <= 60; ++i) {
    auto dist = [](TPoint p) { return std::hypot(p.X - 64.0, p.Y - 64.0); };
    EXPECT_NEAR(dist(clock.DialOuter[i]), 54, 0.71) << i;
    EXPECT_NEAR(dist(clock.DialInner[i]), i % 5 == 0 ? 46 : 51, 0.71) << i;
  }
}

TEST_F(ClockFixture, PositionByCorner) {
  const struct {
    int corner;
    TPoint at;
  } cases[] = {{0, {10, 10}},  {1, {886, 10}},  {2, {10, 630}},
               {3, {886, 630}}, {4, {886, 10}}, {255, {886, 10}}};  // others act as 1
  for (const auto& c : cases) {
    clock.Corner = static_cast<uint8_t>(c.corner);
    EXPECT_EQ(clock.GetPosition(1024, 768), c.at) << c.corner;
  }
  clock.Corner = 3;
  EXPECT_EQ(clock.GetPosition(100, 80), (TPoint{-38, -58}));  // frame smaller than the clock
}

TEST(ClockHands, AnglesAndTheTwelveHourValue) {
  const struct {
    int h, m, s;
    double hour, minute, second;
  } cases[] = {
      {15, 30, 45, 105, 180, 270}, {0, 10, 0, 365, 60, 0},     {12, 0, 0, 360, 0, 0},
      {13, 0, 0, 30, 0, 0},        {23, 59, 59, 359.5, 354, 354}, {11, 1, 1, 330.5, 6, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << ":" << c.m << ":" << c.s);
    const THandAngles a = TClock::HandAngles(TimeOfDay{c.h, c.m, c.s, 0});
    EXPECT_DOUBLE_EQ(a.Hour, c.hour);
    EXPECT_DOUBLE_EQ(a.Minute, c.minute);
    EXPECT_DOUBLE_EQ(a.Second, c.second);
  }
}

// Long hands reach 51 pixels, the hour hand 32, from (64, 64).
TEST_F(ClockFixture, HandEnds) {
  const struct {
    int h, m, s;
    TPoint hour, minute, second;
  } cases[] = {
      {15, 30, 45, {95, 72}, {64, 115}, {13, 64}},
      {0, 10, 0, {67, 32}, {108, 38}, {64, 13}},  // 25.5 rounds to the even 26
  };
  for (const auto& c : cases) {
    const THandEnds e = clock.HandEnds(TimeOfDay{c.h, c.m, c.s, 0});
    EXPECT_EQ(e.Hour, c.hour);
    EXPECT_EQ(e.Minute, c.minute);
    EXPECT_EQ(e.Second, c.second);
  }
}

// At 15:30:45 on grey: the second hand runs left along row 64 with its
// shadow one row lower, the minute hand runs down, the hour hand right and
// a little down; nothing points up between the centre and the dial.
TEST_F(ClockFixture, RendersTheHandsOfTheClockTime) {
  RenderAt(15, 30, 45, 0xFF808080);
  EXPECT_GT(Red(clock.Face, 30, 64), 0xC0);  // second hand
  EXPECT_LT(Red(clock.Face, 30, 65), 0x60);  // its shadow
  EXPECT_GT(Red(clock.Face, 64, 100), 0xC0);  // minute hand
  EXPECT_GT(Red(clock.Face, 80, 68), 0xC0);   // hour hand, towards (95, 72)
  EXPECT_EQ(clock.Face.Pixel(64, 30), 0xFF808080u);
  EXPECT_EQ(clock.Face.Pixel(98, 72), 0xFF808080u);  // just past the hour hand
  EXPECT_EQ(clock.Face.Pixel(40, 40), 0xFF808080u);
  // Marks: 12 o'clock is a bar, the mark at 6 minutes a line.
  EXPECT_GT(Red(clock.Face, 64, 14), 0xC0);
  EXPECT_GT(Red(clock.Face, 70, 11), 0xB0);
}

TEST_F(ClockFixture, TheTimeComesFromTheInjectedClock) {
  RenderAt(15, 30, 45, kBlack);
  const Surface32 first = clock.Face;
  RenderAt(15, 30, 45, kBlack);
  EXPECT_TRUE(clock.Face == first);
  RenderAt(3, 30, 45, kBlack);  // the same dial position in 12-hour form
  EXPECT_TRUE(clock.Face == first);
  time.Advance(1000);  // one second on
  clock.Face.Fill(kBlack);
  clock.Render();
  EXPECT_FALSE(clock.Face == first);
}

// The cap: an ellipse in (cx - 4, cy - 4, cx + 4, cy + 4) without the right
// and bottom edges, opaque ClockColor inside a grey 0x707070 outline.
TEST_F(ClockFixture, CentreCap) {
  clock.ClockColor = 0x00FF00;
  RenderAt(0, 0, 0, kBlack);  // every hand points up
  EXPECT_EQ(clock.Face.Pixel(64, 64), 0xFF00FF00u);
  EXPECT_EQ(clock.Face.Pixel(61, 62), 0xFF00FF00u);
  for (auto [x, y] : {std::pair{60, 64}, {67, 64}, {64, 60}, {64, 67}, {61, 61}, {66, 66}})
    EXPECT_EQ(clock.Face.Pixel(x, y), 0xFF707070u) << x << "," << y;
  EXPECT_EQ(clock.Face.Pixel(68, 64), kBlack);
  EXPECT_EQ(clock.Face.Pixel(64, 68), kBlack);
  EXPECT_EQ(clock.Face.Pixel(60, 60), kBlack);  // corner of the box
}

// A bar is solid along its axis and soft at its sides, on both axes.
TEST_F(ClockFixture, BarsAreSolidAlongTheAxisAndSoftAtTheSides) {
  clock.Face.Fill(kBlack);
  clock.DrawBar(TPoint{20, 20}, TPoint{20, 60}, 1, 0xFFFFFFFF);
  clock.DrawBar(TPoint{40, 90}, TPoint{100, 90}, 1, 0xFFFFFFFF);
  for (int y = 22; y < 59; y += 6) {
    EXPECT_EQ(Red(clock.Face, 20, y), 255);
    EXPECT_EQ(Red(clock.Face, 19, y), 128);
    EXPECT_EQ(Red(clock.Face, 21, y), 128);
    EXPECT_EQ(Red(clock.Face, 18, y), 0);
    EXPECT_EQ(Red(clock.Face, 22, y), 0);
  }
  for (int x = 42; x < 99; x += 7) {
    EXPECT_EQ(Red(clock.Face, x, 90), 255);
    EXPECT_EQ(Red(clock.Face, x, 89), 128);
    EXPECT_EQ(Red(clock.Face, x, 91), 128);
    EXPECT_EQ(Red(clock.Face, x, 88), 0);
  }
  // A slanted bar is blended twice where its two quadrilaterals overlap.
  clock.Face.Fill(kBlack);
  clock.DrawBar(TPoint{20, 20}, TPoint{60, 60}, 1, 0x80FFFFFF);
  EXPECT_GT(Red(clock.Face, 40, 40), 128);
}

// Face(i, j) is frame(x + i, y + j) wherever that lies in the frame.
TEST_F(ClockFixture, GrabBackgroundCopiesTheAreaUnderTheClock) {
  Surface32 frame(50, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) frame.SetPixel(x, y, 0xFF000000u | (y << 8) | x);
  clock.SetSize(16, 16);
  const struct {
    int x, y;
  } cases[] = {{5, 7}, {40, -5}, {-3, 30}, {100, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    clock.Face.Fill(0x12345678);
    clock.GrabBackground(frame, c.x, c.y);
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) {
        const bool in = frame.Contains(c.x + i, c.y + j);
        ASSERT_EQ(clock.Face.Pixel(i, j), in ? frame.Pixel(c.x + i, c.y + j) : 0x12345678u)
            << i << "," << j;
      }
  }
}

}  // namespace
}  // namespace qv
