// Region waves and reflection: the engine's row loop against the plain
// per-pixel reference, and the edge cases of the wave rules.
#include <gtest/gtest.h>

#include <string>

#include "EngineTestSupport.h"
#include "WaveReference.h"
#include "engine/uAnimEngine.h"
#include "platform/Clock.h"
#include "platform/RandomSource.h"
#include "support/WaveLevels.h"

namespace qv::test {
namespace {

constexpr int kW = 83, kH = 57;

// Six regions of different shapes: a band on row 0 (mirrors reach above the
// picture), an ellipse, a lower "lake", a speckled patch whose rows break
// into many runs, a single row, a block on the right edge; plus pixels in
// colours that are no region (white, black, grey) inside them.
void BuildMask(Surface32& mask) {
  mask.SetSize(kW, kH, 0x00FFFFFF);
  PaintMask(mask, 0, 0, kW, 10, 1);
  for (int y = 12; y < 38; ++y)
    for (int x = 10; x < 50; ++x) {
      const double dx = (x - 30) / 20.0, dy = (y - 25) / 13.0;
      if (dx * dx + dy * dy < 1) mask.SetPixel(x, y, MaskColors[2]);
    }
  PaintMask(mask, 5, 40, 70, kH, 3);
  for (int y = 20; y < 29; ++y)
    for (int x = 55; x < kW; ++x)
      if ((x * 7 + y * 3) % 5 < 3) mask.SetPixel(x, y, MaskColors[4]);
  PaintMask(mask, 0, 39, 41, 40, 5);
  PaintMask(mask, 72, 44, kW, kH, 6);
  mask.SetPixel(20, 45, 0x00000000);
  mask.SetPixel(21, 45, 0xFFFFFFFF);
  mask.SetPixel(30, 25, 0x00808080);
}

struct Scene {
  TProject project;
  VirtualClock clock{1000};
  TAnimEngine engine{clock};
  explicit Scene(uint64_t seed, const Surface32* mask = nullptr, int w = kW, int h = kH) {
    PatternBackground(project.Background, w, h);
    project.WaveParams.fill(TWaveParam{});  // the record defaults, not a fresh project's zeros
    if (mask)
      project.Mask = *mask;
    else
      BuildMask(project.Mask);
    engine.SetRandomSeed(seed);
  }
  void Start() {
    engine.SetProject(project);
    engine.Prepare();
  }
};

// Runs frames on the engine and on the reference and compares every pixel.
void ExpectMatchesReference(Scene& s, const std::vector<uint32_t>& dts, const std::string& what) {
  s.Start();
  WaveReference ref(s.project.Background, s.project.Mask, s.project.WaveParams,
                    s.project.Speed, Access::ColumnOffsets(s.engine));
  if (s.engine.GetFrame().Width() > 0) {
    ASSERT_EQ(s.engine.GetFrame(), ref.surface) << what << ": after Prepare";
  }
  bool reflects = false;
  for (const TWaveParam& p : s.project.WaveParams) reflects = reflects || p.Reflection;
  if (reflects) {
    ASSERT_EQ(Access::ReflectionPicture(s.engine), ref.Source()) << what;
  }
  for (size_t f = 0; f < dts.size(); ++f) {
    s.clock.Advance(dts[f]);
    s.engine.NextFrame();
    ref.Frame(dts[f]);
    const Surface32& got = s.engine.GetFrame();
    ASSERT_EQ(got.Width(), ref.surface.Width());
    for (int y = 0; y < got.Height(); ++y)
      for (int x = 0; x < got.Width(); ++x)
        ASSERT_EQ(got.Pixel(x, y), ref.surface.Pixel(x, y))
            << what << ": frame " << f << " pixel (" << x << ", " << y << ")";
    ASSERT_EQ(Access::Phase(s.engine), ref.phase) << what << ": frame " << f;
  }
}

// The engine's row loop against the reference runs at every wave kernel
// level this processor has.
class WavesAtLevel : public AtEveryWaveLevel {};
QV_AT_EVERY_WAVE_LEVEL(WavesAtLevel);

// Every mode 0..5 with every combination of VertWave, HorzWave,
// Perspective, Jitter and Reflection.
TEST_P(WavesAtLevel, RowLoopMatchesReferenceForEveryModeAndFlag) {
  const std::vector<uint32_t> dts = {16, 33, 50, 250};
  for (int mode = 0; mode <= 5; ++mode)
    for (int flags = 0; flags < 32; ++flags) {
      Scene s(uint64_t(mode * 32 + flags));
      for (int i = 0; i < 8; ++i) {
        TWaveParam& p = s.project.WaveParams[i];
        p.WaveMode = mode;
        p.VertWave = flags & 1;
        p.HorzWave = (flags >> 1) & 1;
        p.Perspective = (flags >> 2) & 1;
        p.Jitter = (flags & 8) ? 3 + i : 0;
        p.Reflection = ((flags >> 4) & 1) && (i % 2 == 0);
        p.Amplitude = 4 + 3 * i;
        p.Frequency = 9 + 5 * i;
        p.Speed = 10 + 4 * i;
      }
      ExpectMatchesReference(s, dts, "mode " + std::to_string(mode) + " flags " +
                                         std::to_string(flags));
      if (HasFatalFailure()) return;
    }
}

// Random records, including values no authoring tool writes: odd modes,
// negative amplitudes and speeds, periods of 0, below 0 and other than 360,
// negative jitter, other speed settings.
TEST_P(WavesAtLevel, RowLoopMatchesReferenceForRandomRecords) {
  const int32_t periods[] = {360, 360, 180, 720, 45, 1, 0, -90};
  const int32_t jitters[] = {0, 0, 1, 3, 7, -2};
  const int32_t speeds[] = {100, 10, 240, 500};
  RandomSource rnd(20240601);
  for (int run = 0; run < 80; ++run) {
    Scene s(uint64_t(run) + 7);
    s.project.Speed = speeds[rnd.Random(4)];
    for (TWaveParam& p : s.project.WaveParams) {
      p.Amplitude = rnd.Random(24) - 3;
      p.Frequency = rnd.Random(46) - 5;
      p.Speed = rnd.Random(61) - 20;
      p.WaveMode = rnd.Random(8) - 1;
      p.HorzWave = static_cast<uint8_t>(rnd.Random(2));
      p.VertWave = rnd.Random(3) > 0;
      p.Perspective = static_cast<uint8_t>(rnd.Random(2));
      p.Reflection = rnd.Random(3) == 0;
      p.Period = periods[rnd.Random(8)];
      p.Jitter = jitters[rnd.Random(6)];
    }
    ExpectMatchesReference(s, {0, 32, 17, 1000, 32}, "random run " + std::to_string(run));
    if (HasFatalFailure()) return;
  }
}

// Wide runs of the along-the-row modes take the per-row angle tables; the
// middle rows lie wholly inside their region, the rows near its edges not.
TEST_P(WavesAtLevel, WideRunsMatchReference) {
  const int w = 300, h = 90;
  Surface32 mask(w, h, 0x00FFFFFF);
  PaintMask(mask, 0, 0, w, 40, 1);
  PaintMask(mask, 10, 45, 290, 90, 2);
  PaintMask(mask, 100, 60, 101, 75, 0);  // a hole in the lower region
  for (int mode = 2; mode <= 5; ++mode)
    for (int32_t period : {360, 270}) {
      Scene s(uint64_t(mode), &mask, w, h);
      for (TWaveParam& p : s.project.WaveParams) {
        p.WaveMode = mode;
        p.Period = period;
        p.Amplitude = 9;
        p.Frequency = 23;
      }
      s.project.WaveParams[1].Perspective = 0;
      s.project.WaveParams[0].Reflection = 1;
      ExpectMatchesReference(s, {32, 32, 45}, "wide mode " + std::to_string(mode) + " period " +
                                                  std::to_string(period));
      if (HasFatalFailure()) return;
    }
}

// The same comparison on a scene with a mask smaller than the background:
// the uncovered pixels are no region.
TEST_P(WavesAtLevel, MaskSmallerThanBackgroundCountsAsNoRegion) {
  Surface32 mask;
  mask.SetSize(40, 30, MaskColors[1]);
  Scene s(3, &mask);
  for (TWaveParam& p : s.project.WaveParams) p.Jitter = 4;
  ExpectMatchesReference(s, {32, 32}, "small mask");
  const auto& ri = Access::RegionIndex(s.engine);
  EXPECT_EQ(ri[size_t(29) * kW + 39], 0);
  EXPECT_EQ(ri[size_t(29) * kW + 40], -1);
  EXPECT_EQ(ri[size_t(30) * kW + 0], -1);
  EXPECT_EQ(Access::RegionBottom(s.engine)[0], 29);
}

struct ReflectionCase {
  int Top, Rows;
};

// In the mirrored picture row Top + k holds background row Top - 1 - k;
// rows whose mirror would lie above the picture keep the background, and so
// does a region without Reflection.
TEST(WavesTest, ReflectionMirrorsTheRowsAboveTheRegion) {
  const ReflectionCase cases[] = {{30, 10}, {0, 6}, {3, 8}, {1, 1}, {56, 1}};
  for (const ReflectionCase& c : cases) {
    Scene s(1);
    s.project.Mask.SetSize(kW, kH, 0);
    PaintMask(s.project.Mask, 4, c.Top, 60, c.Top + c.Rows, 1);
    PaintMask(s.project.Mask, 70, c.Top, kW, c.Top + c.Rows, 2);
    s.project.WaveParams[0] = StillLayer();
    s.project.WaveParams[0].Reflection = 1;
    s.project.WaveParams[1] = StillLayer();
    s.Start();
    const Surface32& refl = Access::ReflectionPicture(s.engine);
    const Surface32& bg = s.project.Background;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool inRegion = x >= 4 && x < 60 && y >= c.Top && y < c.Top + c.Rows;
        const int m = 2 * c.Top - y - 1;
        const uint32_t want = (inRegion && m >= 0) ? bg.Pixel(x, m) : bg.Pixel(x, y);
        ASSERT_EQ(refl.Pixel(x, y), want) << "top " << c.Top << " at " << x << "," << y;
      }
    if (c.Top == 30) {
      EXPECT_EQ(refl.Pixel(10, 30), bg.Pixel(10, 29));
      EXPECT_EQ(refl.Pixel(10, 39), bg.Pixel(10, 20));
    }
    // A still layer shows its source unmoved: the mirror image.
    s.clock.Advance(40);
    s.engine.NextFrame();
    EXPECT_EQ(s.engine.GetFrame(), refl) << "top " << c.Top;
  }
}

// A region one row high with Perspective: the ramp takes its whole step on
// that row, so Amp = Amplitude and Freq = 0.2 x the start value.
TEST(WavesTest, SingleRowPerspectiveTakesTheFullRamp) {
  Scene s(1);
  s.project.Mask.SetSize(kW, kH, 0);
  PaintMask(s.project.Mask, 0, 12, kW, 13, 1);
  TWaveParam& p = s.project.WaveParams[0];
  p.Amplitude = 7;
  p.Frequency = 17;
  p.Period = 180;
  p.Perspective = 1;
  s.Start();
  EXPECT_EQ(Access::RegionTop(s.engine)[0], 12);
  EXPECT_EQ(Access::RegionBottom(s.engine)[0], 12);
  const double start = 17 / (360.0 / 180);
  EXPECT_DOUBLE_EQ(Access::Amp(s.engine, 0), 7.0);
  EXPECT_DOUBLE_EQ(Access::Freq(s.engine, 0), start - 0.8 * start);
  EXPECT_NEAR(Access::Freq(s.engine, 0), 0.2 * start, 1e-12);
}

// VertWave clear, Jitter 5: in mode 3 each column shows the source from its
// own fixed offset higher up; in mode 1 source and destination move together
// and nothing changes.
TEST(WavesTest, JitterShiftsColumnsInMode3AndCancelsInMode1) {
  for (int mode : {3, 1}) {
    Scene s(99);
    s.project.Mask.SetSize(kW, kH, 0);
    PaintMask(s.project.Mask, 0, 10, kW, 50, 1);
    TWaveParam& p = s.project.WaveParams[0];
    p = StillLayer();
    p.WaveMode = mode;
    p.Jitter = 5;
    s.Start();
    const auto offsets = Access::ColumnOffsets(s.engine)[0];
    int moved = 0;
    for (int32_t o : offsets) {
      ASSERT_GE(o, 0);
      ASSERT_LT(o, 5);
      moved += o != 0;
    }
    ASSERT_GT(moved, kW / 2);
    for (int frame = 0; frame < 3; ++frame) {
      s.clock.Advance(32);
      s.engine.NextFrame();
    }
    const Surface32& got = s.engine.GetFrame();
    const Surface32& bg = s.project.Background;
    if (mode == 1) {
      EXPECT_EQ(got, bg);
      continue;
    }
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const int sy = y - offsets[x];
        const bool shown = y >= 10 && y < 50 && sy >= 10;
        ASSERT_EQ(got.Pixel(x, y), bg.Pixel(x, shown ? sy : y)) << x << "," << y;
      }
  }
}

struct PhaseCase {
  int Mode;
  int32_t Speed;
  uint32_t Dt;
  int32_t Percent;
  int64_t Expected;  // phase after one frame
};

// Modes 0, 4 and 5 run the phase backwards, all others forwards; the step is
// Round(Speed x dt / 50 x percent / 100), ties to even.
TEST(WavesTest, PhaseAdvancesByModeDirectionAndSpeed) {
  const PhaseCase cases[] = {
      {4, 15, 50, 200, -30}, {1, 15, 50, 200, 30}, {0, 15, 50, 100, -15}, {5, 15, 50, 100, -15},
      {2, 15, 50, 100, 15},  {3, 15, 50, 100, 15}, {6, 15, 50, 100, 15},  {-1, 15, 50, 100, 15},
      {1, 15, 32, 100, 10},  {1, 5, 25, 100, 2},   {1, 7, 25, 100, 4},    {0, 5, 25, 100, -2},
      {1, 15, 0, 100, 0},    {1, -15, 50, 100, -15}};
  for (const PhaseCase& c : cases) {
    Scene s(1);
    s.project.Speed = c.Percent;
    for (TWaveParam& p : s.project.WaveParams) {
      p.WaveMode = c.Mode;
      p.Speed = c.Speed;
    }
    s.Start();
    EXPECT_EQ(Access::Phase(s.engine)[0], 0);
    s.clock.Advance(c.Dt);
    s.engine.NextFrame();
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(Access::Phase(s.engine)[i], c.Expected)
          << "mode " << c.Mode << " speed " << c.Speed << " dt " << c.Dt << " layer " << i;
  }
}

// A Period of 0 or below would divide by zero; it counts as 360.
TEST(WavesTest, PeriodZeroOrBelowActsAs360) {
  auto frames = [](int32_t period) {
    Scene s(5);
    for (TWaveParam& p : s.project.WaveParams) {
      p.Period = period;
      p.WaveMode = 3;
      p.HorzWave = 1;
    }
    s.project.WaveParams[1].WaveMode = 1;
    s.project.WaveParams[4].WaveMode = 5;
    s.Start();
    std::vector<Surface32> out;
    for (int f = 0; f < 3; ++f) {
      s.clock.Advance(32);
      s.engine.NextFrame();
      out.push_back(s.engine.GetFrame());
    }
    return out;
  };
  const auto normal = frames(360);
  EXPECT_NE(normal.front(), normal.back());
  EXPECT_EQ(frames(0), normal);
  EXPECT_EQ(frames(-360), normal);
}

// Amplitude 0 moves nothing in any mode; pixels whose mask colour is no
// region never change.
TEST(WavesTest, StillPixelsStayTheBackground) {
  for (int mode = 0; mode <= 5; ++mode) {
    Scene s(2);
    for (TWaveParam& p : s.project.WaveParams) {
      p.WaveMode = mode;
      p.Amplitude = 0;
      p.HorzWave = 1;
    }
    s.Start();
    for (int f = 0; f < 3; ++f) {
      s.clock.Advance(32);
      s.engine.NextFrame();
    }
    EXPECT_EQ(s.engine.GetFrame(), s.project.Background) << "mode " << mode;
  }
  Scene s(2);  // default records: mode 1, VertWave, Perspective, Amplitude 6
  s.Start();
  for (int f = 0; f < 5; ++f) {
    s.clock.Advance(32);
    s.engine.NextFrame();
  }
  const Surface32& got = s.engine.GetFrame();
  EXPECT_NE(got, s.project.Background);
  for (auto [x, y] : {std::pair{20, 45}, {21, 45}, {30, 25}, {0, 11}, {82, 11}})
    EXPECT_EQ(got.Pixel(x, y), s.project.Background.Pixel(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace qv::test
