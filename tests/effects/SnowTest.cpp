// Snow: speed scaling, flake shapes and alphas, size clamp, wrap and restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "effects/uRain.h"
#include "effects/uSnow.h"

namespace qv {
namespace {

constexpr uint32_t kBlack = 0xFF000000;

// White blended with alpha a over opaque black leaves a in every channel,
// so the red channel of a pixel reads back the alpha that was blended.
int Red(const Surface32& s, int x, int y) { return (s.Pixel(x, y) >> 16) & 0xFF; }

struct SnowFixture : testing::Test {
  Surface32 surface{200, 100, kBlack};
  RandomSource rng{42};
  TSnow snow{rng};
  void SetUp() override {
    snow.Surface = &surface;
    snow.SpeedLevel = 10;
    snow.SpeedPercent = 100;
    snow.Opacity = 9;
    snow.MaxSize = 4;
  }
  void Place(std::vector<TFlake> flakes) {
    snow.Flakes = std::move(flakes);
    snow.Count = static_cast<int32_t>(snow.Flakes.size());
  }
};

TEST(WeatherCount, CappedAtOneThousandAndNegativeIsZero) {
  const struct {
    int32_t amount, count;
  } cases[] = {{1500, 1000}, {5000, 1000}, {1000, 1000}, {37, 37},
               {0, 0},       {-5, 0},      {INT_MIN, 0}, {INT_MAX, 1000}};
  Surface32 surface(50, 40, kBlack);
  RandomSource rng(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    TSnow snow(rng);
    TRain rain(rng);
    snow.Surface = rain.Surface = &surface;
    snow.SetCount(c.amount);
    rain.SetCount(c.amount);
    EXPECT_EQ(snow.Count, c.count);
    EXPECT_EQ(rain.Count, c.count);
    snow.Init();
    rain.Init();
    EXPECT_EQ(snow.Flakes.size(), static_cast<size_t>(c.count));
    EXPECT_EQ(rain.Drops.size(), static_cast<size_t>(c.count));
  }
}

TEST_F(SnowFixture, InitScattersFlakesOverTheSurface) {
  snow.MaxSize = 8;
  snow.SetCount(1000);
  snow.Init();
  for (const TFlake& f : snow.Flakes) {
    EXPECT_TRUE(f.X >= 0 && f.X < 200 && f.Y >= 0 && f.Y < 100);
    EXPECT_TRUE(f.Drift == -1 || f.Drift == 0 || f.Drift == 1);
    EXPECT_TRUE(f.Size >= 6 && f.Size <= 8);
  }
}

// k = Elapsed / 70 × SpeedSteps[level] / 100 × SpeedPercent / 100: a flake
// falls Size × k and drifts Drift × k. Levels outside 0..20 are clamped.
TEST_F(SnowFixture, FallAndDriftScaleWithElapsedTimeAndSpeed) {
  const struct {
    int32_t elapsed, level, percent;
    double k;
  } cases[] = {
      {35, 10, 100, 0.5}, {35, 20, 50, 1.25}, {70, 10, 100, 1.0}, {70, 0, 100, 0.1},
      {140, 11, 200, 4.8}, {35, 25, 50, 1.25}, {70, -4, 100, 0.1}, {0, 10, 100, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.elapsed << " ms, level " << c.level << ", "
                                    << c.percent << "%");
    Place({{100, 20, 4, 1}, {100, 20, 4, -1}, {50.5, 10, 3, 0}});
    snow.Elapsed = c.elapsed;
    snow.SpeedLevel = c.level;
    snow.SpeedPercent = c.percent;
    snow.Step();
    EXPECT_DOUBLE_EQ(snow.Flakes[0].Y, 20 + 4 * c.k);
    EXPECT_DOUBLE_EQ(snow.Flakes[0].X, 100 + c.k);
    EXPECT_DOUBLE_EQ(snow.Flakes[1].X, 100 - c.k);
    EXPECT_DOUBLE_EQ(snow.Flakes[2].Y, 10 + 3 * c.k);
    EXPECT_DOUBLE_EQ(snow.Flakes[2].X, 50.5);
  }
}

struct Px {
  int dx, dy, value;
};

// Flake shapes around (5, 5) on black; every pixel not listed stays black.
TEST_F(SnowFixture, FlakeShapesAndAlphas) {
  const struct {
    int32_t size, maxSize, opacity;
    std::vector<Px> pixels;
  } cases[] = {
      // Size 4 at opacity 9: a 4 x 4 block without its corners, alpha 225.
      {4, 4, 9, {{-1, 0, 225}, {-1, 1, 225}, {0, -1, 225}, {0, 0, 225}, {0, 1, 225}, {0, 2, 225},
                 {1, -1, 225}, {1, 0, 225}, {1, 1, 225}, {1, 2, 225}, {2, 0, 225}, {2, 1, 225}}},
      // Size 3: centre 171, arms 180, corners 54.
      {3, 4, 9, {{0, 0, 171}, {-1, 0, 180}, {1, 0, 180}, {0, -1, 180}, {0, 1, 180},
                 {-1, -1, 54}, {1, -1, 54}, {-1, 1, 54}, {1, 1, 54}}},
      // Size 2: centre 117, right and below 72.
      {2, 4, 9, {{0, 0, 117}, {1, 0, 72}, {0, 1, 72}}},
      // Size 1: the centre only, (250 - 3 × 60) × 0.9 = 63.
      {1, 4, 9, {{0, 0, 63}}},
      // Opacity 12: 250 × 1.2 = 300 keeps its low 8 bits, 44.
      {4, 4, 12, {{-1, 0, 44}, {-1, 1, 44}, {0, -1, 44}, {0, 0, 44}, {0, 1, 44}, {0, 2, 44},
                  {1, -1, 44}, {1, 0, 44}, {1, 1, 44}, {1, 2, 44}, {2, 0, 44}, {2, 1, 44}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " opacity " << c.opacity);
    Surface32 s(11, 11, kBlack);
    snow.Surface = &s;
    snow.MaxSize = c.maxSize;
    snow.Opacity = c.opacity;
    snow.DrawFlake(5, 5, c.size);
    int expectedCount = 0;
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 11; ++x) {
        int want = 0;
        for (const Px& p : c.pixels)
          if (p.dx == x - 5 && p.dy == y - 5) want = p.value;
        EXPECT_EQ(Red(s, x, y), want) << "at " << x - 5 << "," << y - 5;
        expectedCount += want != 0;
      }
    EXPECT_EQ(expectedCount, static_cast<int>(c.pixels.size()));
  }
}

// FillDisc: row y ± i runs Round(sqrt(r² - i²)) to either side, ends included.
TEST_F(SnowFixture, FillDiscRowExtents) {
  const struct {
    int r;
    std::vector<int> halfWidths;  // for i = 0..r
  } cases[] = {{0, {0}}, {1, {1, 0}}, {3, {3, 3, 2, 0}}, {4, {4, 4, 3, 3, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    Surface32 s(21, 21, kBlack);
    snow.Surface = &s;
    snow.FillDisc(10, 10, c.r, 0xFFFFFFFF);
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 21; ++x) {
        const int i = std::abs(y - 10);
        const bool in = i <= c.r && std::abs(x - 10) <= c.halfWidths[i];
        EXPECT_EQ(s.Pixel(x, y), in ? 0xFFFFFFFFu : kBlack) << x << "," << y;
      }
  }
}

// Size 8 with MaxSize 8: a disc of radius 4 in the rim colour (180 at
// opacity 10) under a brighter disc of radius 3.
TEST_F(SnowFixture, LargeFlakeIsARimAroundABrighterCore) {
  Surface32 s(21, 21, kBlack);
  snow.Surface = &s;
  snow.MaxSize = 8;
  snow.Opacity = 10;
  snow.DrawFlake(10, 10, 8);
  EXPECT_EQ(Red(s, 14, 10), 180);  // rim only (radius 4, row 0)
  EXPECT_EQ(Red(s, 13, 12), 180);  // rim only (radius 3 reaches 2 at row 2)
  EXPECT_GT(Red(s, 12, 12), 240);  // core over rim
  EXPECT_GT(Red(s, 10, 7), 240);
  EXPECT_EQ(Red(s, 15, 10), 0);
  EXPECT_EQ(Red(s, 10, 15), 0);
}

// A record's size beyond the largest flake is held there: a thousand flakes
// as large as the screen would each blend every pixel of every frame.
TEST_F(SnowFixture, HugeFlakesAreHeldAtTheLargestSize) {
  snow.MaxSize = INT_MAX;
  snow.Opacity = INT_MAX;
  Place({{100, 50, INT_MAX, 0}});
  snow.Elapsed = 0;
  snow.Step();
  EXPECT_EQ(snow.Flakes[0].Size, TSnow::kLargestFlake);

  // Drawn exactly as a flake of the largest size, and clipped.
  Surface32 same{200, 100, kBlack};
  RandomSource rng2{42};
  TSnow largest{rng2};
  largest.Surface = &same;
  largest.SpeedLevel = 10;
  largest.SpeedPercent = 100;
  largest.Opacity = INT_MAX;
  largest.MaxSize = TSnow::kLargestFlake;
  largest.Flakes = {{100, 50, TSnow::kLargestFlake, 0}};
  largest.Count = 1;
  largest.Elapsed = 0;
  largest.Step();
  EXPECT_EQ(surface, same);
  EXPECT_NE(surface.Pixel(100, 50), kBlack);
  EXPECT_EQ(surface.Pixel(0, 0), kBlack);
}

// Init makes sizes MaxSize - 2..MaxSize for the construction value 8; the
// first Step brings them into the range of the MaxSize the owner set.
TEST_F(SnowFixture, FirstStepClampsSizesToTheOwnersMaxSize) {
  TSnow fresh(rng);
  fresh.Surface = &surface;
  fresh.SetCount(500);
  fresh.Init();
  fresh.MaxSize = 4;
  fresh.Opacity = 9;
  fresh.SpeedLevel = 10;
  fresh.SpeedPercent = 100;
  fresh.Elapsed = 10;
  fresh.Step();
  for (const TFlake& f : fresh.Flakes) ASSERT_EQ(f.Size, 4);
  fresh.MaxSize = 9;  // now every size (3..5) is below MaxSize - 2
  fresh.Step();
  for (const TFlake& f : fresh.Flakes) ASSERT_EQ(f.Size, 7);
  fresh.MaxSize = 7;
  for (int i = 0; i < 200; ++i) fresh.Step();
  int seen[3] = {0, 0, 0};
  for (const TFlake& f : fresh.Flakes) {
    ASSERT_TRUE(f.Size >= 5 && f.Size <= 7) << f.Size;
    ++seen[f.Size - 5];
  }
  EXPECT_GT(seen[0], 0);  // sizes wander by one step now and then
  EXPECT_GT(seen[1], 0);
}

// Leaving at a side puts a flake back at the other side, 0..49 pixels out;
// falling below row H - 1 puts it 0..99 pixels above the top, same X.
TEST_F(SnowFixture, WrapAndRestartRanges) {
  snow.Elapsed = 70;  // k = 1
  const struct {
    TFlake start;
    double lo, hi;
    bool vertical;  // range applies to Y (X unchanged) rather than X
  } cases[] = {
      {{0.3, 50, 2, -1}, 200, 249, false},   // drift left past 0
      {{199.5, 50, 2, 1}, -49, 0, false},    // drift right past W
      {{120.0, 98.5, 2, 0}, -99, 0, true},   // fall below H - 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start.X << "," << c.start.Y);
    Place(std::vector<TFlake>(1000, c.start));
    snow.Step();
    double lo = 1e9, hi = -1e9;
    for (const TFlake& f : snow.Flakes) {
      const double v = c.vertical ? f.Y : f.X;
      ASSERT_EQ(v, std::floor(v));
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      if (c.vertical) {
        ASSERT_DOUBLE_EQ(f.X, c.start.X);
      }
    }
    EXPECT_EQ(lo, c.lo);  // 1000 draws reach both ends of the range
    EXPECT_EQ(hi, c.hi);
  }
  // On the edges themselves nothing wraps or restarts.
  Place({{1, 50, 2, -1}, {199, 50, 2, 1}, {10, 97, 2, 0}});
  snow.Step();
  EXPECT_EQ(snow.Flakes[0].X, 0);
  EXPECT_EQ(snow.Flakes[1].X, 200);
  EXPECT_EQ(snow.Flakes[2].Y, 99);
}

TEST_F(SnowFixture, NoFlakesDrawNothing) {
  snow.SetCount(0);
  snow.Init();
  snow.Elapsed = 50;
  snow.Step();
  EXPECT_TRUE(surface == Surface32(200, 100, kBlack));
}

TEST_F(SnowFixture, FlakesOnTheEdgesAreClipped) {
  snow.Elapsed = 0;
  snow.MaxSize = 8;
  // Above the top (where restarted flakes start) and in the corners.
  Place({{0, 0, 8, 0}, {199, 99, 8, 0}, {100, -3, 8, 0}});
  snow.Step();
  EXPECT_EQ(snow.Flakes[2].Y, -3);
  EXPECT_NE(surface.Pixel(0, 0), kBlack);
  EXPECT_NE(surface.Pixel(199, 99), kBlack);
  EXPECT_NE(surface.Pixel(100, 0), kBlack);  // radius 4 reaches row 1
  EXPECT_NE(surface.Pixel(100, 1), kBlack);
  EXPECT_EQ(surface.Pixel(100, 2), kBlack);
}

// The same seed gives the same frames.
TEST(Snow, SameSeedSameFrames) {
  Surface32 a(160, 120, kBlack), b(160, 120, kBlack);
  RandomSource ra(99), rb(99);
  TSnow sa(ra), sb(rb);
  sa.Surface = &a;
  sb.Surface = &b;
  for (TSnow* s : {&sa, &sb}) {
    s->SetCount(300);
    s->Init();
    s->SpeedLevel = 12;
    s->SpeedPercent = 100;
    s->Opacity = 9;
    s->MaxSize = 6;
    s->Elapsed = 33;
  }
  for (int i = 0; i < 20; ++i) {
    sa.Step();
    sb.Step();
  }
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == Surface32(160, 120, kBlack));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Whatever the size, every pixel a flake paints lies inside FlakeBounds
// (the frame loop repaints only there), and the bounds stay close around it.
TEST_F(SnowFixture, FlakeBoundsHoldEveryPaintedPixel) {
  const int32_t sizes[] = {-3, 0, 1, 2, 3, 4, 5, 6, 9, 16, 33, 64};
  for (int32_t size : sizes) {
    SCOPED_TRACE(size);
    snow.MaxSize = std::max(size, 1);
    surface.Fill(kBlack);
    const int64_t x = 100, y = 50;
    snow.DrawFlake(x, y, size);
    const Rect b = TSnow::FlakeBounds(x, y, size);
    int left = 200, right = -1;
    for (int py = 0; py < 100; ++py)
      for (int px = 0; px < 200; ++px) {
        if (surface.Pixel(px, py) == kBlack) continue;
        EXPECT_TRUE(px >= b.Left && px < b.Right && py >= b.Top && py < b.Bottom) << px << "," << py;
        left = std::min(left, px);
        right = std::max(right, px);
      }
    ASSERT_GE(right, left);
    EXPECT_LE(b.Width(), right - left + 1 + 3);
  }
  // Far-off centres give rectangles that stay off the surface.
  const Rect far = TSnow::FlakeBounds(int64_t{1} << 52, -(int64_t{1} << 52), 8);
  EXPECT_TRUE(ClipRect(far, 200, 100).Empty());
}

}  // namespace
}  // namespace qv
