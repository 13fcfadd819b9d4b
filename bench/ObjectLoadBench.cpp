// Loading a project's object text: N sections of both kinds, each with the
// keys an authored object carries. The counter "s_per_KB" should stay flat
// from 1 to 10 000 objects: the text is parsed once, and each object reads
// its own section (objects past the list's cap are parsed but not made).
#include <benchmark/benchmark.h>

#include <string>

#include "objects/uAnimObjects.h"

namespace {

std::string ObjectText(int count) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    const std::string n = std::to_string(k);
    text += "[Obj" + n + "]\r\nObjType=" + (k % 2 ? "GIF" : "IMG") + "\r\nFilename=obj" + n +
            ".png\r\nMotion=" + std::to_string(k % 10) +
            "\r\nMotionSpeed=20\r\nPosLeft=100\r\nPosTop=80\r\nOpacity=8\r\nDirFlip=1\r\n"
            "AppearEffect=1\r\nAppearEffectDur=2\r\nOffScreenOpt=LR\r\n\r\n";
  }
  return text;
}

void BM_LoadObjectText(benchmark::State& state) {
  const std::string text = ObjectText(static_cast<int>(state.range(0)));
  qv::TAnimObjects list;
  for (auto _ : state) {
    list.LoadFromText(text);
    benchmark::DoNotOptimize(list.Count());
  }
  // Seconds per KB of text (the rate inverted): flat when the load is linear.
  state.counters["s_per_KB"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(text.size()) / 1024.0,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["objects"] = list.Count();
}
BENCHMARK(BM_LoadObjectText)
    ->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
