// The scene engine's costs, each also given as a ratio to a memcpy of one
// frame of the same size, measured in the same run ("x_memcpy").
//
//   NextFrame  at 1920x1080 and 3840x2160, regions over 0, 30 and 100 % of
//              the scene (a mode 3 layer and a reflecting mode 1 layer)
//   NextFrameAtLevel  100 % regions with the wave kernels held at AVX2 and
//              at AVX-512 (skipped where the processor lacks the level)
//   Prepare    the same scenes with 30 % regions
//   ResizeScene 800x600 to 1920x1080 and to 3840x2160
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/MemcpyBaseline.h"
#include "engine/uAnimEngine.h"
#include "effects/WaveDispatch.h"
#include "engine/uResizer.h"
#include "package/uCommonConst.h"
#include "platform/Clock.h"

namespace {

using qvbench::ReportRatio;
using qvbench::ThreadSeconds;

void FillBackground(qv::Surface32& s, int w, int h) {
  s.SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = s.Row(y);
    for (int x = 0; x < w; ++x)
      row[x] = 0xFF000000u | (uint32_t(x * 7 + y) & 0xFF) << 16 | (uint32_t(x ^ y) & 0xFF) << 8 |
               (uint32_t(y * 3) & 0xFF);
  }
}

// Layer 1 (colour 2, mode 3) and layer 0 (colour 1, mode 1 with
// Reflection): 0 % none; 30 % a tenth of the rows in mode 3 and the lowest
// fifth reflecting; 100 % the upper half in mode 3, the lower half
// reflecting. Other records keep their defaults.
void BuildScene(qv::TProject& project, int w, int h, int percent) {
  FillBackground(project.Background, w, h);
  project.Mask.SetSize(w, h, 0x00FFFFFF);
  project.WaveParams.fill(qv::TWaveParam{});
  qv::TWaveParam& lake = project.WaveParams[0];
  lake.WaveMode = 1;
  lake.Reflection = 1;
  qv::TWaveParam& wave = project.WaveParams[1];
  wave.WaveMode = 3;
  if (percent == 30) {
    project.Mask.FillRect({0, h / 2, w, h / 2 + h / 10}, qv::MaskColors[2]);
    project.Mask.FillRect({0, h - h / 5, w, h}, qv::MaskColors[1]);
  } else if (percent == 100) {
    project.Mask.FillRect({0, 0, w, h / 2}, qv::MaskColors[2]);
    project.Mask.FillRect({0, h / 2, w, h}, qv::MaskColors[1]);
  }
}

// Frames of a w x h scene with `percent` of it in wave regions, timed on this
// thread's CPU clock and reported against the memcpy yardstick.
void TimeFrames(benchmark::State& state, int w, int h, int percent) {
  auto project = std::make_unique<qv::TProject>();
  BuildScene(*project, w, h, percent);
  qv::VirtualClock clock;
  qv::TAnimEngine engine(clock);
  engine.SetRandomSeed(1);
  engine.SetProject(*project);
  engine.Prepare();
  double elapsed = 0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    clock.Advance(32);
    engine.NextFrame();
    benchmark::DoNotOptimize(engine.GetFrame().Bits());
    elapsed += ThreadSeconds() - t0;
  }
  ReportRatio(state, elapsed, w, h);
}

void BM_NextFrame(benchmark::State& state) {
  TimeFrames(state, int(state.range(0)), int(state.range(1)), int(state.range(2)));
}

void BM_NextFrameAtLevel(benchmark::State& state) {
  const auto level = static_cast<qv::WaveLevel>(state.range(2));
  if (!qv::ForceWaveLevel(level)) {
    state.SkipWithError("this processor lacks the level");
    return;
  }
  state.SetLabel(qv::WaveLevelName(level));
  TimeFrames(state, int(state.range(0)), int(state.range(1)), 100);
  qv::ResetWaveLevel();
}

void BM_Prepare(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  auto project = std::make_unique<qv::TProject>();
  BuildScene(*project, w, h, 30);
  qv::VirtualClock clock;
  qv::TAnimEngine engine(clock);
  engine.SetRandomSeed(1);
  engine.SetProject(*project);
  double elapsed = 0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    engine.Prepare();
    benchmark::DoNotOptimize(engine.GetFrame().Bits());
    elapsed += ThreadSeconds() - t0;
  }
  ReportRatio(state, elapsed, w, h);
}

void BM_ResizeScene(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  qv::TProject source;
  BuildScene(source, 800, 600, 30);
  qv::TProject project;
  double elapsed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    project.Background = source.Background;
    project.Mask = source.Mask;
    project.WaveParams = source.WaveParams;
    state.ResumeTiming();
    const double t0 = ThreadSeconds();
    qv::ResizeScene(false, project, w, h);
    benchmark::DoNotOptimize(project.Background.Bits());
    elapsed += ThreadSeconds() - t0;
  }
  ReportRatio(state, elapsed, w, h);
}

// The yardstick itself timed as a benchmark: x_memcpy near 1 says the run
// was steady.
void BM_Memcpy(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const size_t bytes = size_t(w) * size_t(h) * 4;
  std::vector<uint8_t> src(bytes, 1), dst(bytes, 2);
  double elapsed = 0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
    elapsed += ThreadSeconds() - t0;
  }
  ReportRatio(state, elapsed, w, h);
}

}  // namespace

BENCHMARK(BM_Memcpy)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextFrame)
    ->ArgNames({"w", "h", "regions%"})
    ->ArgsProduct({{1920}, {1080}, {0, 30, 100}})
    ->ArgsProduct({{3840}, {2160}, {0, 30, 100}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextFrameAtLevel)
    ->ArgNames({"w", "h", "level"})
    ->ArgsProduct({{1920}, {1080}, {int(qv::WaveLevel::Avx2), int(qv::WaveLevel::Avx512)}})
    ->ArgsProduct({{3840}, {2160}, {int(qv::WaveLevel::Avx2), int(qv::WaveLevel::Avx512)}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prepare)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeScene)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
