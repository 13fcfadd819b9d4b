// NextFrame allocates nothing: operator new is replaced for this test
// program and counts the allocations of the thread while a flag is up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "EngineTestSupport.h"
#include "engine/uAnimEngine.h"

// Sanitizer runtimes bring their own operator new; the count is taken in the
// plain build only.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QV_SANITIZED 1
#endif
#endif

#ifndef QV_SANITIZED
namespace {
thread_local bool g_counting = false;
thread_local size_t g_allocations = 0;

void* CountedAlloc(std::size_t n) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return CountedAlloc(n); }
void* operator new[](std::size_t n) { return CountedAlloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace qv::test {
namespace {

TEST(FrameAllocationTest, NextFrameAllocatesNothing) {
  const int w = 160, h = 120;
  TProject project;
  PatternBackground(project.Background, w, h);
  project.Mask.SetSize(w, h, 0x00FFFFFF);
  for (int k = 1; k <= 6; ++k) PaintMask(project.Mask, 0, (k - 1) * 20, w, k * 20 - 2, k);
  for (int x = 0; x < w; x += 2) project.Mask.SetPixel(x, 5, 0);  // a row of many runs
  project.WaveParams.fill(TWaveParam{});
  for (int i = 0; i < 8; ++i) {
    TWaveParam& p = project.WaveParams[i];
    p.WaveMode = i % 6;
    p.HorzWave = static_cast<uint8_t>(i % 2);
    p.Jitter = 3 * (i % 3);
    p.Reflection = i == 0 || i == 5;
    p.Period = i == 4 ? 200 : 360;
  }
  project.WeatherParam.WeatherType = 1;
  VirtualClock clock;
  TAnimEngine engine(clock);
  engine.SetRandomSeed(3);
  engine.SetProject(project);
  engine.ShowClock = true;
  engine.Prepare();
  engine.SetWeather(true);

  g_allocations = 0;
  g_counting = true;
  for (int f = 0; f < 5; ++f) {
    clock.Advance(32);
    engine.NextFrame();
  }
  g_counting = false;
  EXPECT_EQ(g_allocations, 0u);
  EXPECT_NE(engine.GetFrame(), project.Background);  // the frames did move
}

// The clock's hands sweep every direction in an hour; a hand at a slant
// covers a wider box than the upright hands of the first frame, and still
// no frame allocates.
TEST(FrameAllocationTest, ClockHandsInEveryDirectionAllocateNothing) {
  const int w = 320, h = 60;
  TProject project;
  PatternBackground(project.Background, w, h);
  project.Mask.SetSize(w, h, 0x00FFFFFF);
  VirtualClock clock;
  clock.SetTimeOfDay(TimeOfDay{12, 0, 0, 0});  // every hand points up
  TAnimEngine engine(clock);
  engine.SetProject(project);
  engine.ShowClock = true;
  engine.Prepare();

  g_allocations = 0;
  g_counting = true;
  for (int minute = 0; minute < 60; ++minute) {
    clock.Advance(60 * 1000 + 1000);
    engine.NextFrame();
  }
  g_counting = false;
  EXPECT_EQ(g_allocations, 0u);
}

}  // namespace
}  // namespace qv::test
#endif  // QV_SANITIZED
