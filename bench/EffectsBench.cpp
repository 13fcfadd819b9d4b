// Snow, rain and the clock on a 1920 x 1080 frame. Each benchmark reports
// "x_memcpy": its time per frame divided by the time of one memcpy of a
// 1920 x 1080 32-bit frame measured in the same run.
// Targets: snow <= 2, rain <= 1, clock <= 0.25.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/MemcpyBaseline.h"
#include "effects/uClock.h"
#include "effects/uRain.h"
#include "effects/uSnow.h"

namespace {

constexpr int kW = 1920, kH = 1080;

qv::Surface32 Scene() {
  qv::Surface32 s(kW, kH);
  for (int y = 0; y < kH; ++y) {
    uint32_t* row = s.Row(y);
    for (int x = 0; x < kW; ++x) row[x] = 0xFF000000u | ((x & 0xFF) << 16) | ((y & 0xFF) << 8) | 0x40;
  }
  return s;
}

// Runs `frame` once per iteration and reports its ratio to the memcpy.
template <typename F>
void RunFrames(benchmark::State& state, F&& frame) {
  double total = 0;
  for (auto _ : state) {
    const double t0 = qvbench::ThreadSeconds();
    frame();
    benchmark::ClobberMemory();
    total += qvbench::ThreadSeconds() - t0;
  }
  qvbench::ReportRatio(state, total, kW, kH);
}

// The yardstick itself timed as a benchmark: x_memcpy near 1 says the run
// was steady.
void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint32_t> a(static_cast<size_t>(kW) * kH, 1), b(a.size());
  RunFrames(state, [&] {
    std::memcpy(b.data(), a.data(), a.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(b.data());
  });
}
BENCHMARK(BM_MemcpyFrame);

// 1000 falling flakes, every one of size 8 (discs of radius 4 and 3).
void BM_Snow1000Size8(benchmark::State& state) {
  qv::Surface32 frame = Scene();
  qv::RandomSource rng(1);
  qv::TSnow snow(rng);
  snow.Surface = &frame;
  snow.SetCount(1000);
  snow.Init();
  snow.SpeedLevel = 10;
  snow.SpeedPercent = 100;
  snow.Opacity = 9;
  snow.MaxSize = 8;
  snow.Elapsed = 32;
  RunFrames(state, [&] {
    for (qv::TFlake& f : snow.Flakes) f.Size = 8;
    snow.Step();
  });
}
BENCHMARK(BM_Snow1000Size8);

void BM_Rain1000(benchmark::State& state) {
  qv::Surface32 frame = Scene();
  qv::RandomSource rng(2);
  qv::TRain rain(rng);
  rain.Surface = &frame;
  rain.SetCount(1000);
  rain.Init();
  rain.SpeedLevel = 10;
  rain.SpeedPercent = 100;
  rain.Opacity = 6;
  rain.DropLength = 10;
  rain.Angle = 110;
  rain.Elapsed = 32;
  RunFrames(state, [&] { rain.Step(); });
}
BENCHMARK(BM_Rain1000);

// The clock as the frame loop draws it: place, grab, render, copy back.
void BM_Clock128(benchmark::State& state) {
  qv::Surface32 frame = Scene();
  qv::VirtualClock time;
  time.SetTimeOfDay(qv::TimeOfDay{10, 8, 37, 0});
  qv::TClock clock(time);
  clock.ClockColor = 0xFFFFFF;
  clock.ClockAlpha = 180;
  clock.Corner = 3;
  clock.SetSize(128, 128);
  RunFrames(state, [&] {
    const qv::TPoint at = clock.GetPosition(kW, kH);
    clock.GrabBackground(frame, at.X, at.Y);
    frame.CopyFrom(clock.Render(), at.X, at.Y);
    time.Advance(1000);
  });
}
BENCHMARK(BM_Clock128);

}  // namespace
