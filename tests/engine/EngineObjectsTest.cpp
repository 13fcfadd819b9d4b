// The engine with real objects: drawing order, and many objects whose
// workers run while the frame loop reads them (run under ThreadSanitizer in
// CI, where a race between a worker's writes and the frame's reads fails).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/OfflineRender.h"
#include "engine/uAnimEngine.h"
#include "support/ObjectTestFiles.h"

namespace qv::test {
namespace {

Surface32 Solid(int w, int h, uint32_t colour) { return Surface32(w, h, colour); }

std::string StillObject(int index, const std::string& file, int left, int top, int motion) {
  return "[Obj" + std::to_string(index) + "]\nObjType=IMG\nFilename=" + file +
         "\nTransparent=0\nDisplaySec=0\nPosLeftType=0\nPosTopType=0\nPosLeft=" +
         std::to_string(left) + "\nPosTop=" + std::to_string(top) +
         "\nMotion=" + std::to_string(motion) + "\nMotionSpeed=20\n";
}

void MakeScene(TProject& project) {
  project.Background.SetSize(120, 80, 0xFF202020);
  project.Mask.SetSize(120, 80, 0);
  project.OrigWidth = 120;
  project.OrigHeight = 80;
}

// Two opaque objects at the same place: the later one in the list is on top.
TEST(EngineObjects, LaterObjectIsDrawnOnTop) {
  qvtest::TempDir dir;
  qvtest::WriteBytes(dir.File("red.bmp"), qvtest::MakeBmp24(Solid(20, 20, 0xFFFF0000)));
  qvtest::WriteBytes(dir.File("green.bmp"), qvtest::MakeBmp24(Solid(10, 10, 0xFF00FF00)));
  TProject project;
  MakeScene(project);
  project.Objects.LoadFromText(StillObject(0, dir.File("red.bmp"), 60, 40, 0) +
                               StillObject(1, dir.File("green.bmp"), 60, 40, 0));
  ASSERT_EQ(project.Objects.Count(), 2);

  Surface32 last;
  RenderOptions options;
  options.Frames = 3;
  RenderScene(project, options, [&](int, const Surface32& frame) { last = frame; });
  ASSERT_EQ(last.Width(), 120);
  EXPECT_EQ(last.Pixel(60, 40) & 0xFFFFFF, 0x00FF00u);  // green over red
  EXPECT_EQ(last.Pixel(52, 32) & 0xFFFFFF, 0xFF0000u);  // red where green is not
  EXPECT_EQ(last.Pixel(5, 5), 0xFF202020u);             // background elsewhere
}

// Six wandering objects on real workers while the engine composes frames on
// this thread, prepared a second time half way; then the engine and the
// project go while the workers run.
TEST(EngineObjects, WorkersRunWhileFramesAreDrawn) {
  qvtest::TempDir dir;
  std::string text;
  for (int i = 0; i < 6; ++i) {
    const std::string file = dir.File("o" + std::to_string(i) + ".bmp");
    qvtest::WriteBytes(file, qvtest::MakeBmp24(Solid(12, 12, 0xFF000000u | (0x2A * (i + 1)) << 8)));
    text += StillObject(i, file, 20 + 15 * i, 40, 1 + i % 4);
  }
  auto project = std::make_unique<TProject>();
  MakeScene(*project);
  project->Objects.LoadFromText(text);
  ASSERT_EQ(project->Objects.Count(), 6);

  auto engine = std::make_unique<TAnimEngine>();
  engine->SetProject(*project);
  engine->Prepare();
  bool drawn = false;
  for (int frame = 0; frame < 60; ++frame) {
    // Half way, prepare again (the preview switched off and on): the
    // workers are paused before the scene values they read are set anew.
    if (frame == 30) engine->Prepare();
    engine->NextFrame();
    const Surface32& f = engine->GetFrame();
    for (int y = 0; y < f.Height() && !drawn; ++y)
      for (int x = 0; x < f.Width() && !drawn; ++x) drawn = f.Pixel(x, y) != 0xFF202020u;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(drawn);
  engine.reset();
  project.reset();  // the list ends and joins every worker before its surfaces go
}

// An offline render of a scene with a wandering object, snow and the clock
// repeats byte for byte with the same seed; another seed changes it.
TEST(EngineObjects, OfflineRenderWithEverythingRepeats) {
  qvtest::TempDir dir;
  qvtest::WriteBytes(dir.File("o.bmp"), qvtest::MakeBmp24(Solid(10, 10, 0xFF3060FF)));
  auto render = [&](uint64_t seed) {
    TProject project;
    MakeScene(project);
    project.WeatherParam = TWeatherParam{1, 150, 10, 4, 0, 9};
    project.Objects.LoadFromText(StillObject(0, dir.File("o.bmp"), 60, 40, 1));
    RenderOptions options;
    options.Frames = 40;
    options.Seed = seed;
    options.ClockCorner = 2;
    options.Time = TimeOfDay{15, 30, 45, 0};
    std::vector<Surface32> frames;
    RenderScene(project, options, [&](int, const Surface32& f) { frames.push_back(f); });
    return frames;
  };
  const auto a = render(9), b = render(9), c = render(10);
  ASSERT_EQ(a.size(), 41u);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
}

}  // namespace
}  // namespace qv::test
