/*
 * Gives every benchmark one yardstick. ThreadSeconds reads this thread's CPU clock. MemcpySeconds
 * times a frame-sized memcpy once per size. ReportRatio divides a benchmark's mean iteration time
 * by that figure.
 */
#include "bench/MemcpyBaseline.h"

#include <time.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace qvbench {

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double MemcpySeconds(int width, int height) {
  static std::map<std::pair<int, int>, double> cache;
  const auto key = std::make_pair(width, height);
  // The cache is static, so each size is measured once per process and all later ratios of that
  // size share the same figure.
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const size_t bytes = size_t(width) * size_t(height) * 4;
  std::vector<uint8_t> src(bytes, 1), dst(bytes, 2);
  std::vector<double> batches;
  for (int b = 0; b < 9; ++b) {
    constexpr int kCopies = 10;
    const double t0 = ThreadSeconds();
    for (int i = 0; i < kCopies; ++i) {
      std::memcpy(dst.data(), src.data(), bytes);
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
    batches.push_back((ThreadSeconds() - t0) / kCopies);
  }
  // A partial sort to the middle: of 9 batch means, index 4 is the median, so a few disturbed
  // batches at either end do not move it.
  std::nth_element(batches.begin(), batches.begin() + batches.size() / 2, batches.end());
  return cache[key] = batches[batches.size() / 2];
}

void ReportRatio(benchmark::State& state, double elapsed, int width, int height) {
  const int64_t bytes = int64_t(width) * height * 4;
  state.counters["x_memcpy"] =
      elapsed / double(state.iterations()) / MemcpySeconds(width, height);
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

}  // namespace qvbench
