#pragma once
// The one yardstick of every benchmark here: the CPU time of one memcpy of
// a 32-bit frame of the given size, measured once per size per run and
// always the same way, so that "x_memcpy" ratios of different benchmarks
// compare. Times are this thread's CPU time: the cores are shared, and
// wall time would count other processes too.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

namespace qvbench {

// CPU seconds used by this thread so far.
double ThreadSeconds();

// Seconds for one memcpy of a width x height x 4 byte frame: the median of
// 9 batches of 10 copies between two buffers allocated and touched first.
double MemcpySeconds(int width, int height);

// Sets "x_memcpy" = (elapsed / iterations) / MemcpySeconds(width, height)
// and the bytes processed as one frame per iteration.
void ReportRatio(benchmark::State& state, double elapsed, int width, int height);

}  // namespace qvbench
