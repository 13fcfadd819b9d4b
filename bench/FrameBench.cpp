// The whole frame of the demo show as the saver makes it full screen: the
// scene stretched to the screen, then per frame the objects' steps, waves,
// object draws, snow, the clock and the copy of the frame onto the screen
// canvas. "x_memcpy" is one frame's CPU time over one memcpy of a frame of
// the screen's size, measured in the same run. Start-up (scaling the scene,
// Prepare) is left out: each iteration times frames 1..kFrames only.
//
// The demo project is read from $QV_DEMO_PROJECT, or else from the build's
// demo/Demo.qvp (build the "demo" target first).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/MemcpyBaseline.h"
#include "engine/OfflineRender.h"
#include "engine/uAnimEngine.h"
#include "engine/uResizer.h"
#include "package/uQVProject.h"

namespace {

constexpr int kFrames = 30;

std::string DemoProjectPath() {
  if (const char* path = std::getenv("QV_DEMO_PROJECT")) return path;
#if defined(QV_DEMO_PROJECT)
  return QV_DEMO_PROJECT;
#else
  return "demo/Demo.qvp";
#endif
}

void BM_DemoFrame(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const std::string path = DemoProjectPath();
  double elapsed = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    qv::TProject project;
    if (!project.Load(path)) {
      state.SkipWithError(("cannot load " + path + ": build the demo target").c_str());
      return;
    }
    qv::RenderOptions options;
    options.Frames = kFrames;
    options.Width = w;
    options.Height = h;
    options.Stretch = true;
    options.ClockCorner = 3;
    options.Time = qv::TimeOfDay{10, 8, 30, 0};
    options.Seed = 7;
    double last = 0, run = 0;
    qv::RenderScene(project, options, [&](int index, const qv::Surface32& frame) {
      benchmark::DoNotOptimize(frame.Bits());
      const double now = qvbench::ThreadSeconds();
      if (index > 0) run += now - last;
      last = now;
    });
    frames += kFrames;
    elapsed += run;
    state.SetIterationTime(run / kFrames);  // the time shown is one frame's
  }
  state.counters["x_memcpy"] = elapsed / double(frames) / qvbench::MemcpySeconds(w, h);
}

// The engine's share of start-up as the saver does it full screen: load the
// demo project, scale it to the screen, Prepare (which composes the first
// frame) and switch the weather on. Counters give each step's CPU ms.
void BM_DemoStartup(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const std::string path = DemoProjectPath();
  double load = 0, resize = 0, prepare = 0;
  for (auto _ : state) {
    const double t0 = qvbench::ThreadSeconds();
    qv::TProject project;
    if (!project.Load(path)) {
      state.SkipWithError(("cannot load " + path + ": build the demo target").c_str());
      return;
    }
    const double t1 = qvbench::ThreadSeconds();
    qv::ResizeScene(false, project, w, h);
    const double t2 = qvbench::ThreadSeconds();
    qv::TAnimEngine engine;
    engine.SetProject(project);
    engine.ShowClock = true;
    engine.Prepare();
    engine.SetWeather(project.WeatherParam.WeatherType > 0);
    benchmark::DoNotOptimize(engine.GetFrame().Bits());
    const double t3 = qvbench::ThreadSeconds();
    load += t1 - t0;
    resize += t2 - t1;
    prepare += t3 - t2;
    state.SetIterationTime(t3 - t0);
  }
  const double n = double(state.iterations());
  state.counters["load_ms"] = load / n * 1e3;
  state.counters["resize_ms"] = resize / n * 1e3;
  state.counters["prepare_ms"] = prepare / n * 1e3;
}

}  // namespace

// The demo at 1080p and 4K, three timed runs each.
static void AtScreenSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h"})
      ->Args({1920, 1080})
      ->Args({3840, 2160})
      ->Iterations(3)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_DemoStartup)->Apply(AtScreenSizes);
BENCHMARK(BM_DemoFrame)->Apply(AtScreenSizes);
