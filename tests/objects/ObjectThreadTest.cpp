// Workers: pause, resume, end, failures, and many objects running while the
// test thread reads and draws them (run under ThreadSanitizer in CI).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "ManualPacer.h"
#include "support/ObjectTestFiles.h"
#include "objects/DrawAnimObject.h"
#include "objects/uAnimObjects.h"
#include "objects/uGifObject.h"
#include "objects/uImgObject.h"

using namespace qv;
using namespace std::chrono_literals;

namespace {

template <typename Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit = 3000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(ObjectThread, PausedWorkersTakeNoSteps) {
  std::atomic<int> steps{0};
  TObjectThread worker([&] { ++steps; });
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(steps, 0);  // created paused
  worker.Resume();
  ASSERT_TRUE(WaitFor([&] { return steps >= 3; }));
  worker.Pause();
  const int atPause = steps;
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(steps, atPause);
  worker.Resume();
  ASSERT_TRUE(WaitFor([&] { return steps > atPause + 2; }));
  worker.End();
  EXPECT_EQ(worker.GetState(), TObjectThread::State::Ended);
  const int atEnd = steps;
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(steps, atEnd);
}

// Each step is followed by one pause of 5 ms, and no step comes before the
// pause is over: the pacer is released by hand, so steps are counted per
// pause instead of per stretch of time.
TEST(ObjectThread, WorkersSleepBetweenSteps) {
  qvtest::ManualPacer pacer;
  std::atomic<int> steps{0};
  TObjectThread worker([&] { ++steps; }, pacer);
  worker.Resume();
  for (int i = 1; i <= 5; ++i) {
    ASSERT_TRUE(pacer.AwaitSleeps(i));
    EXPECT_EQ(steps, i);
    EXPECT_EQ(pacer.LastMs(), 5);
    pacer.Release();
  }
  ASSERT_TRUE(pacer.AwaitSleeps(6));
  worker.Pause();  // while it sleeps: the release finds it paused
  pacer.Release();
  EXPECT_TRUE(worker.Quiet());
  EXPECT_EQ(steps, 6);
  worker.End();  // wakes a paused worker
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(worker.GetState(), TObjectThread::State::Ended);
}

// Pause, End and destruction called from the worker's own step: none may
// wait for the step it is called from, and none may leave a joinable thread
// behind (which ends the process).
TEST(ObjectThread, PauseEndAndDestroyFromTheWorkersOwnStep) {
  qvtest::ManualPacer pacer;
  enum Action { PauseIt, EndIt, DestroyIt };
  for (Action action : {PauseIt, EndIt, DestroyIt}) {
    std::atomic<int> steps{0};
    std::atomic<bool> returned{false};
    TObjectThread* self = nullptr;
    self = new TObjectThread(
        [&] {
          ++steps;
          if (action == PauseIt) self->Pause();
          if (action == EndIt) self->End();
          if (action == DestroyIt) delete self;
          returned = true;
        },
        pacer);
    self->Resume();
    ASSERT_TRUE(WaitFor([&] { return returned.load(); })) << action;
    EXPECT_EQ(steps, 1) << action;
    if (action == DestroyIt) continue;  // the thread finishes on its own
    EXPECT_EQ(self->GetState(),
              action == PauseIt ? TObjectThread::State::Paused : TObjectThread::State::Ended);
    ASSERT_TRUE(WaitFor([&] { return self->Quiet(); }));
    delete self;  // joins
    EXPECT_EQ(steps, 1) << action;
  }
}

// The scene size is set only through SetScene, which pauses a running
// worker first; the next Start places the object by the new size.
TEST(ObjectThread, SettingTheScenePausesTheWorker) {
  qvtest::ManualPacer pacer;
  VirtualClock clock(0);
  TAnimObject o(clock, pacer);
  o.ReadDescription("[Obj0]\nMotion=2\n");
  o.ImageWidth = o.ImageHeight = 10;
  o.SetScene(Rect{0, 0, 200, 100}, 100, 100);
  o.Start();
  ASSERT_TRUE(pacer.AwaitSleeps(1));
  EXPECT_EQ(o.GetWorker().GetState(), TObjectThread::State::Running);
  o.SetScene(Rect{0, 0, 300, 300}, 100, 100);
  EXPECT_FALSE(o.Running);
  EXPECT_EQ(o.GetWorker().GetState(), TObjectThread::State::Paused);
  pacer.Release();
  EXPECT_TRUE(o.GetWorker().Quiet());
  EXPECT_EQ(o.GetWorker().Steps(), 1u);
  EXPECT_DOUBLE_EQ(o.ScaleX, 2.0);
  o.Start();
  EXPECT_DOUBLE_EQ(o.ScaleX, 3.0);
  EXPECT_EQ(o.SceneRect().Right, 300);
}

TEST(ObjectThread, AFailingStepEndsOnlyItsOwnWorker) {
  std::atomic<int> good{0}, bad{0};
  TObjectThread a([&] { ++good; });
  TObjectThread b([&] {
    if (++bad == 3) throw std::runtime_error("step failed");
  });
  a.Resume();
  b.Resume();
  ASSERT_TRUE(WaitFor([&] { return b.Failed(); }));
  EXPECT_EQ(b.GetState(), TObjectThread::State::Ended);
  EXPECT_EQ(bad, 3);
  const int before = good;
  ASSERT_TRUE(WaitFor([&] { return good > before + 3; }));
  b.Resume();  // an ended worker stays ended
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(bad, 3);
  EXPECT_FALSE(a.Failed());
}

TEST(ObjectThread, EndingAPausedOrNeverStartedWorker) {
  TObjectThread never([] {});
  never.End();
  std::atomic<int> steps{0};
  TObjectThread paused([&] { ++steps; });
  paused.Resume();
  ASSERT_TRUE(WaitFor([&] { return steps > 0; }));
  paused.Pause();
  paused.End();
  EXPECT_EQ(paused.GetState(), TObjectThread::State::Ended);
}

// Several objects of both kinds run on their workers (and the GIFs on their
// painters) while this thread applies paints, draws, reads the shared values,
// restarts some, and finally frees the list with everything running.
TEST(ObjectThread, ManyObjectsRunWhileTheFrameLoopReadsThem) {
  qvtest::TempDir dir;
  Surface32 pic(16, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) pic.SetPixel(x, y, (uint32_t(x * 16) << 24) | 0x00FF8040u);
  qvtest::WriteBytes(dir.File("soft.png"), qvtest::MakePngRgba(pic));
  qvtest::WriteBytes(dir.File("still.bmp"), qvtest::MakeBmp24(pic));
  std::vector<qvtest::GifFrameSpec> frames;
  for (int i = 0; i < 3; ++i)
    frames.push_back({i * 2, 0, 4, 8, std::vector<uint8_t>(32, static_cast<uint8_t>(i + 1)), 3, 2, 0});
  qvtest::WriteGif(dir.File("walk.gif"), 8, 8, {0, 0xFF0000, 0x00FF00, 0x0000FF}, frames, 0);

  std::string text;
  const char* kinds[] = {"IMG", "GIF", "IMG", "GIF", "IMG", "GIF"};
  const char* files[] = {"soft.png", "walk.gif", "still.bmp", "walk.gif", "soft.png", "walk.gif"};
  for (int i = 0; i < 6; ++i)
    text += "[Obj" + std::to_string(i) + "]\nObjType=" + kinds[i] + "\nFilename=" + dir.File(files[i]) +
            "\nMotion=" + std::to_string(1 + i % 3) + "\nMotionSpeed=50\nDirFlip=1\n"
            "AppearEffect=1\nAppearEffectDur=1\nDisappearEffect=1\nDisappearEffectDur=1\n"
            "DisplayDurationType=1\nDisplayDurationSec=1\nRedisplayDelay=0\nAnimSpeed=20\n";

  auto list = std::make_unique<TAnimObjects>();
  list->LoadFromText(text);
  ASSERT_EQ(list->Count(), 6);
  for (auto& o : *list) {
    o->SetScene(Rect{0, 0, 240, 180}, 160, 120);
    o->Start();
  }
  // A fixed amount of work, not of time: enough frames and enough steps of
  // every worker that the reads and writes meet (ThreadSanitizer checks them),
  // with every value the frame loop reads checked for being whole.
  Surface32 scene(240, 180);
  int showing = 0;
  const auto enoughSteps = [&] {
    for (auto& o : *list)
      if (o->GetWorker().Steps() < 40) return false;
    return true;
  };
  const auto limit = std::chrono::steady_clock::now() + 20s;  // against a hang only
  int frame = 0;
  for (; frame < 100 || !enoughSteps(); ++frame) {
    ASSERT_LT(std::chrono::steady_clock::now(), limit);
    scene.Fill(0xFF000000u);
    list->ApplyPendingPaints();
    for (auto& o : *list) {
      DrawAnimObject(*o, scene);
      const double x = o->X, y = o->Y;
      EXPECT_TRUE(x > -20 && x < 180 && y > -20 && y < 140) << x << " " << y;
      const int32_t alpha = o->MasterAlpha;
      EXPECT_TRUE(alpha >= 0 && alpha <= 255) << alpha;
      EXPECT_DOUBLE_EQ(o->ScaleX, 1.5);
      showing += o->Showing + o->Flipped;
    }
    if (frame % 20 == 10) (*list)[frame % 6].Start();  // a restart while the others run
    std::this_thread::yield();
  }
  EXPECT_GT(showing, 0);
  for (auto& o : *list) EXPECT_TRUE(o->GetWorker().GetState() == TObjectThread::State::Running);
  list.reset();  // workers and painters still running
}

}  // namespace
