// Frame composition: which surface holds the frame, Prepare and its
// repetition, the clock's size, empty and mismatched scenes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "EngineTestSupport.h"
#include "engine/uAnimEngine.h"
#include "platform/Clock.h"

namespace qv::test {
namespace {

struct Scene {
  TProject project;
  VirtualClock clock{500};
  TAnimEngine engine{clock};
  Scene(int w, int h) {
    PatternBackground(project.Background, w, h);
    project.Mask.SetSize(w, h, 0x00FFFFFF);
    project.WaveParams.fill(TWaveParam{});
    engine.SetRandomSeed(11);
  }
  void Run(int frames) {
    for (int f = 0; f < frames; ++f) {
      clock.Advance(32);
      engine.NextFrame();
    }
  }
};

struct FrameRuleCase {
  int32_t WeatherType;
  bool WeatherSwitch;
  bool ShowClock;
  bool FrameIsComposition;
  bool CompositionSized;
};

// Equal pixel for pixel everywhere except inside `skip` (the clock's square).
bool EqualOutside(const Surface32& a, const Surface32& b, Rect skip) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const bool inside = x >= skip.Left && x < skip.Right && y >= skip.Top && y < skip.Bottom;
      if (!inside && a.Pixel(x, y) != b.Pixel(x, y)) return false;
    }
  return true;
}

Rect ClockRect(TAnimEngine& engine, int width, int height) {
  if (!engine.ShowClock) return Rect{};
  const TPoint at = engine.Clock().GetPosition(width, height);
  return Rect{at.X, at.Y, at.X + engine.Clock().ClockWidth, at.Y + engine.Clock().ClockHeight};
}

// GetFrame is Composition when the weather is switched on or the clock shows
// (the object list is empty), else WaveSurface; Composition is sized when
// the record has weather or the clock shows.
TEST(AnimEngineTest, FrameSurfaceFollowsWeatherAndClock) {
  const FrameRuleCase cases[] = {
      {0, false, false, false, false}, {1, false, false, false, true},
      {2, false, false, false, true},  {1, true, false, true, true},
      {2, true, false, true, true},    {7, true, false, true, true},
      {0, false, true, true, true},    {0, true, false, true, true},
  };
  for (const FrameRuleCase& c : cases) {
    Scene s(40, 30);
    PaintMask(s.project.Mask, 0, 15, 40, 30, 1);
    s.project.WeatherParam.WeatherType = c.WeatherType;
    s.engine.SetProject(s.project);
    s.engine.ShowClock = c.ShowClock;
    s.engine.Prepare();
    s.engine.SetWeather(c.WeatherSwitch);
    s.Run(3);
    const Surface32& frame = s.engine.GetFrame();
    const Surface32& wave = Access::WaveSurface(s.engine);
    const Surface32& comp = Access::Composition(s.engine);
    const std::string what = "type " + std::to_string(c.WeatherType) + " switch " +
                             std::to_string(c.WeatherSwitch) + " clock " +
                             std::to_string(c.ShowClock);
    EXPECT_EQ(&frame == &comp, c.FrameIsComposition) << what;
    EXPECT_EQ(comp.Width() == 40 && comp.Height() == 30, c.CompositionSized) << what;
    // With nothing drawn over it but the clock, the composition is the wave
    // surface outside the clock's square.
    if (c.FrameIsComposition) {
      EXPECT_TRUE(EqualOutside(comp, wave, ClockRect(s.engine, 40, 30))) << what;
    }
    EXPECT_EQ(Access::WeatherOn(s.engine), c.WeatherSwitch) << what;
  }
}

// No regions, objects, weather or clock: the frame is the background, and
// stays it.
TEST(AnimEngineTest, SceneWithoutRegionsNeverChanges) {
  Scene s(50, 20);
  s.engine.SetProject(s.project);
  s.engine.Prepare();
  EXPECT_EQ(s.engine.GetFrame(), s.project.Background);
  s.Run(10);
  EXPECT_EQ(s.engine.GetFrame(), s.project.Background);
  EXPECT_EQ(&s.engine.GetFrame(), &Access::WaveSurface(s.engine));
}

// A second Prepare after frames: the plain background again, phases back
// at 0, fresh column offsets.
TEST(AnimEngineTest, PrepareAgainStartsOver) {
  Scene s(64, 40);
  PaintMask(s.project.Mask, 0, 10, 64, 40, 1);
  s.project.WaveParams[0].Jitter = 6;
  s.project.WaveParams[0].Amplitude = 9;
  s.engine.SetProject(s.project);
  s.engine.Prepare();
  const auto firstOffsets = Access::ColumnOffsets(s.engine)[0];
  s.Run(5);
  ASSERT_NE(s.engine.GetFrame(), s.project.Background);
  ASSERT_NE(Access::Phase(s.engine)[0], 0);

  s.engine.Prepare();
  EXPECT_EQ(s.engine.GetFrame(), s.project.Background);
  for (int64_t p : Access::Phase(s.engine)) EXPECT_EQ(p, 0);
  EXPECT_NE(Access::ColumnOffsets(s.engine)[0], firstOffsets);
}

// Offsets come from the seeded source: the same seed gives the same frames.
TEST(AnimEngineTest, SameSeedGivesSameFrames) {
  auto render = [](uint64_t seed) {
    Scene s(48, 36);
    PaintMask(s.project.Mask, 0, 12, 48, 36, 1);
    PaintMask(s.project.Mask, 10, 0, 30, 12, 2);
    s.project.WaveParams[0].Jitter = 5;
    s.project.WaveParams[1].WaveMode = 3;
    s.project.WaveParams[1].Jitter = 3;
    s.project.WaveParams[1].VertWave = 0;
    s.engine.SetRandomSeed(seed);
    s.engine.SetProject(s.project);
    s.engine.Prepare();
    s.Run(4);
    return s.engine.GetFrame();
  };
  EXPECT_EQ(render(42), render(42));
  EXPECT_NE(render(42), render(43));
}

struct ClockCase {
  int Width;
  int Side;
};

// The clock is a square of Round(Width / 8), ties to even.
TEST(AnimEngineTest, ClockIsAnEighthOfTheWidth) {
  const ClockCase cases[] = {{1024, 128}, {1000, 125}, {1020, 128}, {1004, 126}, {996, 124}, {4, 0}};
  for (const ClockCase& c : cases) {
    TProject project;
    project.Background.SetSize(c.Width, 2);
    VirtualClock clock;
    TAnimEngine engine(clock);
    engine.SetProject(project);
    engine.ShowClock = true;
    engine.Clock().Corner = 3;
    engine.Prepare();
    EXPECT_EQ(engine.Clock().ClockWidth, c.Side) << c.Width;
    EXPECT_EQ(engine.Clock().ClockHeight, c.Side) << c.Width;
    EXPECT_EQ(engine.Clock().ClockColor, 0xFFFFFF);
    EXPECT_EQ(engine.Clock().ClockAlpha, 180);
    EXPECT_EQ(engine.Clock().Corner, 3);
  }
}

// The frame right after Prepare is a whole picture also when it is the
// composition (the clock shows), not a blank surface with only the regions.
TEST(AnimEngineTest, FirstCompositionShowsTheScene) {
  Scene s(32, 24);
  PaintMask(s.project.Mask, 0, 12, 32, 24, 1);
  s.project.WaveParams[0] = StillLayer();
  s.engine.SetProject(s.project);
  s.engine.ShowClock = true;
  s.engine.Prepare();
  const Rect clock = ClockRect(s.engine, 32, 24);
  EXPECT_FALSE(clock.Empty());
  EXPECT_TRUE(EqualOutside(s.engine.GetFrame(), s.project.Background, clock));
  EXPECT_NE(s.engine.GetFrame(), s.project.Background);  // the clock is drawn
}

// A project that failed to load (0 x 0 pictures, zeroed records), or no
// project at all: every step runs and the frame is empty.
TEST(AnimEngineTest, EmptySceneGivesEmptyFrames) {
  TProject empty;
  VirtualClock clock;
  TAnimEngine engine(clock);
  engine.SetProject(empty);
  engine.ShowClock = true;
  engine.Prepare();
  engine.SetWeather(true);
  clock.Advance(32);
  engine.NextFrame();
  EXPECT_TRUE(engine.GetFrame().Empty());

  TAnimEngine unbound(clock);
  unbound.NextFrame();
  unbound.Prepare();
  unbound.NextFrame();
  EXPECT_TRUE(unbound.GetFrame().Empty());
}

// A mask larger than the background is read only inside the scene; the
// background changing size after Prepare is refused, not read past.
TEST(AnimEngineTest, MaskAndSceneSizeMismatches) {
  Scene s(30, 20);
  s.project.Mask.SetSize(50, 40, MaskColors[2]);
  s.engine.SetProject(s.project);
  s.engine.Prepare();
  EXPECT_EQ(Access::RegionBottom(s.engine)[1], 19);
  EXPECT_EQ(Access::RegionIndex(s.engine).size(), 30u * 20u);
  s.Run(2);

  s.project.Background.SetSize(10, 10);
  EXPECT_THROW(s.engine.NextFrame(), std::logic_error);
  s.engine.Prepare();
  s.Run(1);
  EXPECT_EQ(s.engine.GetFrame().Width(), 10);
}

// With reflection on, the waves read the engine's own reflected copy, whose
// size never changes; a resized background is still refused.
TEST(AnimEngineTest, ResizedBackgroundIsRefusedWithReflection) {
  Scene s(30, 20);
  s.project.Mask.SetSize(30, 20, MaskColors[0]);
  s.project.WaveParams[0].Reflection = 1;
  s.engine.SetProject(s.project);
  s.engine.Prepare();
  s.Run(1);

  s.project.Background.SetSize(10, 10);
  EXPECT_THROW(s.engine.NextFrame(), std::logic_error);
}

// Speed is read when the project is set, not later.
TEST(AnimEngineTest, SpeedIsTakenAtSetProject) {
  Scene s(20, 20);
  s.project.Speed = 200;
  s.engine.SetProject(s.project);
  s.project.Speed = 100;
  s.engine.Prepare();
  s.clock.Advance(50);
  s.engine.NextFrame();
  EXPECT_EQ(Access::Phase(s.engine)[0], 30);
}

}  // namespace
}  // namespace qv::test
