// A frame composed from the parts that changed is the frame composed whole,
// and a window updated only where FrameChanges says shows the same picture
// as one given every frame whole: waves with reflection, column offsets and
// a sideways sway, wandering and blinking objects, snow, rain and the clock,
// with the weather and the clock switched on the way.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineTestSupport.h"
#include "support/ObjectTestFiles.h"

namespace qv::test {
namespace {

constexpr int kW = 323, kH = 241;  // not whole tiles

std::string Object(int index, const std::string& file, int left, int top, int motion,
                   const std::string& more = "") {
  return "[Obj" + std::to_string(index) + "]\nObjType=IMG\nFilename=" + file +
         "\nTransparent=0\nDisplaySec=0\nPosLeftType=0\nPosTopType=0\nPosLeft=" + std::to_string(left) +
         "\nPosTop=" + std::to_string(top) + "\nMotion=" + std::to_string(motion) +
         "\nMotionSpeed=12\n" + more;
}

// One show on its own clock: the project, its objects stepped offline, the
// engine.
struct Show {
  VirtualClock clock;
  TProject project;
  std::unique_ptr<TAnimEngine> engine;

  Show(const std::string& objects, bool whole) {
    PatternBackground(project.Background, kW, kH);
    project.OrigWidth = kW;
    project.OrigHeight = kH;
    project.Mask.SetSize(kW, kH, 0x00FFFFFF);
    PaintMask(project.Mask, 0, 190, kW, kH, 1);    // a reflecting lake
    PaintMask(project.Mask, 20, 40, 150, 70, 2);   // a swaying band
    PaintMask(project.Mask, 260, 10, 290, 60, 3);  // a jittered column block
    project.WaveParams.fill(StillLayer());
    TWaveParam& lake = project.WaveParams[0];
    lake.Reflection = 1;
    lake.VertWave = 1;
    lake.Perspective = 1;
    lake.Amplitude = 4;
    lake.Speed = 20;
    TWaveParam& band = project.WaveParams[1];
    band.WaveMode = 3;
    band.HorzWave = 1;
    band.Amplitude = 3;
    band.Speed = 9;
    TWaveParam& block = project.WaveParams[2];
    block.WaveMode = 0;
    block.Jitter = 4;
    block.VertWave = 1;
    block.Amplitude = 2;
    block.Speed = 30;
    project.WeatherParam = TWeatherParam{1, 25, 10, 5, 12, 9};
    project.Objects.LoadFromText(objects);
    project.Objects.SetClock(clock);
    project.Objects.SetOffline(true);
    project.Objects.SetSeedSalt(5);
    clock.SetTimeOfDay(TimeOfDay{9, 59, 40, 0});
    engine = std::make_unique<TAnimEngine>(clock);
    TAnimEngineTestAccess::ComposeWhole(*engine, whole);
    engine->SetRandomSeed(5);
    engine->SetProject(project);
    engine->ShowClock = true;
    engine->Clock().Corner = 0;
    engine->Prepare();
    engine->SetWeather(true);
  }

  void Next() {
    for (uint32_t step = 0; step < 32 / TAnimObjects::kOfflineStepMs; ++step) {
      clock.Advance(TAnimObjects::kOfflineStepMs);
      for (auto& object : project.Objects) object->OfflineTick();
    }
    clock.Advance(32 % TAnimObjects::kOfflineStepMs);
    engine->NextFrame();
  }
};

TEST(FrameChangesTest, PartialComposeAndPresentMatchTheWholeFrameEveryFrame) {
  qvtest::TempDir dir;
  qvtest::WriteBytes(dir.File("a.bmp"), qvtest::MakeBmp24(Surface32(14, 9, 0xFF30C050)));
  qvtest::WriteBytes(dir.File("b.bmp"), qvtest::MakeBmp24(Surface32(25, 18, 0xFFE04020)));
  const std::string objects =
      Object(0, dir.File("a.bmp"), 30, 20, 1) + Object(1, dir.File("b.bmp"), 120, 100, 4) +
      Object(2, dir.File("a.bmp"), 60, 70, 0,
             "DisplayDurationType=1\nDisplayDurationSec=1\nRedisplay=1\nRedisplayDelay=1\n");
  Show partial(objects, false), whole(objects, true);
  ASSERT_EQ(partial.project.Objects.Count(), 3);

  // The window: given the whole frame when asked to, else only the changes.
  Surface32 window = partial.engine->GetFrame();
  uint64_t shown = partial.engine->FrameSerial();
  int partialFrames = 0;
  int64_t changedPixels = 0;
  for (int frame = 1; frame <= 240; ++frame) {
    SCOPED_TRACE(frame);
    for (Show* s : {&partial, &whole}) {
      if (frame == 80) s->engine->SetWeather(false);
      if (frame == 120) {
        s->project.WeatherParam.WeatherType = 2;  // rain
        s->engine->SetWeather(true);
      }
      if (frame == 160) s->engine->ShowClock = false;
      if (frame == 200) s->engine->ShowClock = true;
      s->Next();
    }
    const TAnimEngine& e = *partial.engine;
    const Surface32& f = e.GetFrame();
    ASSERT_EQ(f, whole.engine->GetFrame());
    ASSERT_EQ(e.FrameSerial(), shown + 1);
    if (e.FrameChangedWhole()) {
      window = f;
    } else {
      ++partialFrames;
      for (const Rect& r : e.FrameChanges()) {
        window.CopyRect(f, r, r.Left, r.Top);
        changedPixels += int64_t(r.Width()) * r.Height();
      }
    }
    shown = e.FrameSerial();
    ASSERT_EQ(window, f);
  }
  // The partial path did the work, over well under the whole frame.
  EXPECT_GT(partialFrames, 220);
  EXPECT_LT(changedPixels / partialFrames, int64_t(kW) * kH * 2 / 3);
}

// After Prepare (and a second Prepare) the whole frame counts as changed;
// a scene with nothing moving changes nothing.
TEST(FrameChangesTest, PrepareChangesTheWholeFrameAndAStillSceneNothing) {
  TProject project;
  PatternBackground(project.Background, 64, 48);
  project.Mask.SetSize(64, 48, 0x00FFFFFF);
  VirtualClock clock;
  TAnimEngine engine(clock);
  engine.SetProject(project);
  engine.Prepare();
  EXPECT_TRUE(engine.FrameChangedWhole());
  const uint64_t first = engine.FrameSerial();
  clock.Advance(32);
  engine.NextFrame();
  EXPECT_EQ(engine.FrameSerial(), first + 1);
  EXPECT_FALSE(engine.FrameChangedWhole());
  EXPECT_TRUE(engine.FrameChanges().empty());
  engine.Prepare();
  EXPECT_TRUE(engine.FrameChangedWhole());
}

}  // namespace
}  // namespace qv::test
