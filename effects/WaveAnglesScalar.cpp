/*
 * Calls Index for each column, so any run and period works; returns n.
 */
#include "effects/WaveAngleKernels.h"

namespace qv {

int WaveAnglesScalar(const PixelWaveRow& wave, int first, int step, int n, int32_t* out) {
  for (int k = 0; k < n; ++k) out[k] = wave.Index(first + k * step);
  return n;
}

}  // namespace qv
