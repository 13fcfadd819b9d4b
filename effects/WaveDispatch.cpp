/*
 * Chooses the kernel level for the wave angles and runs the kernels at that level. The processor
 * probe and the QV_WAVE_LEVEL lookup each run once and are cached. A level set through
 * ForceWaveLevel overrides both until ResetWaveLevel. WaveAngles chains the kernels from widest to
 * narrowest: each returns how many entries it filled, the next starts after them, and the scalar
 * kernel always finishes the rest.
 */
#include "effects/WaveDispatch.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "effects/WaveAngleKernels.h"

namespace qv {
namespace {

// The runtime probes exist only when QV_WAVE_X86_VECTORS is defined; otherwise SSE2 availability
// is fixed when the code is compiled.
WaveLevel HighestSupported() {
#if defined(QV_WAVE_X86_VECTORS)
  if (__builtin_cpu_supports("avx512f")) return WaveLevel::Avx512;
  if (__builtin_cpu_supports("avx2")) return WaveLevel::Avx2;
#endif
#if defined(__SSE2__)
  return WaveLevel::Sse2;
#else
  return WaveLevel::Scalar;
#endif
}

WaveLevel Supported() {
  // A function-local static, so the probe runs once even with concurrent first callers.
  static const WaveLevel level = HighestSupported();
  return level;
}

// The supported level, lowered to the one QV_WAVE_LEVEL names if it names
// one; a level above the supported one changes nothing.
WaveLevel Requested() {
  static const WaveLevel level = [] {
    const char* name = std::getenv("QV_WAVE_LEVEL");
    for (WaveLevel l : {WaveLevel::Scalar, WaveLevel::Sse2, WaveLevel::Avx2, WaveLevel::Avx512})
      if (name && std::strcmp(name, WaveLevelName(l)) == 0 && l < Supported()) return l;
    return Supported();
  }();
  return level;
}

constexpr int kNotForced = -1;
// -1 cannot clash with a level, since the enumerators are 0 to 3; relaxed ordering is enough
// because only this value is shared.
std::atomic<int> forced{kNotForced};

}  // namespace

const char* WaveLevelName(WaveLevel level) {
  switch (level) {
    case WaveLevel::Scalar: return "scalar";
    case WaveLevel::Sse2: return "sse2";
    case WaveLevel::Avx2: return "avx2";
    case WaveLevel::Avx512: return "avx512";
  }
  return "?";
}

bool WaveLevelSupported(WaveLevel level) { return level <= Supported(); }

WaveLevel ActiveWaveLevel() {
  const int f = forced.load(std::memory_order_relaxed);
  // A forced level wins even if it is above the requested one; it was checked only against the
  // processor.
  return f == kNotForced ? Requested() : static_cast<WaveLevel>(f);
}

bool ForceWaveLevel(WaveLevel level) {
  if (!WaveLevelSupported(level)) return false;
  forced.store(static_cast<int>(level), std::memory_order_relaxed);
  return true;
}

void ResetWaveLevel() { forced.store(kNotForced, std::memory_order_relaxed); }

void WaveAngles(const PixelWaveRow& wave, int first, int step, int n, int32_t* out,
                WaveLevel level) {
  int k = 0;
  // If VectorAngles rejects the run, k stays 0 and the scalar kernel computes all n.
  if (level >= WaveLevel::Sse2 && VectorAngles(wave, first, n)) {
    if (level >= WaveLevel::Avx512 && wave.H > 0) k = WaveAnglesAvx512(wave, first, step, n, out);
    if (level >= WaveLevel::Avx2 && wave.H > 0)
      k += WaveAnglesAvx2(wave, first + k * step, step, n - k, out + k);
    k += WaveAnglesSse2(wave, first + k * step, step, n - k, out + k);
  }
  WaveAnglesScalar(wave, first + k * step, step, n - k, out + k);
}

int WaveCopy(const PixelWaveRow& wave, int first, int step, int n, const int64_t* rowOffset,
             const uint32_t* src, uint32_t* dst, WaveLevel level) {
  // Returning 0 leaves the whole run to the caller.
  if (level < WaveLevel::Avx512 || !(wave.H > 0) || !VectorAngles(wave, first, n)) return 0;
  return WaveCopyAvx512(wave, first, step, n, rowOffset, src, dst);
}

}  // namespace qv
