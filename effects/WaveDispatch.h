#pragma once
// Chooses the vector kernels for the along-the-row wave angles. The level in
// use is the highest this processor supports, lowered by the environment
// variable QV_WAVE_LEVEL (scalar, sse2, avx2 or avx512) or by a test through
// ForceWaveLevel. Every level gives the same angles.
#include <cstdint>

#include "effects/PixelWaveRow.h"

namespace qv {

enum class WaveLevel { Scalar, Sse2, Avx2, Avx512 };

// "scalar", "sse2", "avx2", "avx512".
const char* WaveLevelName(WaveLevel level);
bool WaveLevelSupported(WaveLevel level);
WaveLevel ActiveWaveLevel();
// Uses this level from now on; false (and no change) when the processor
// lacks it. ResetWaveLevel goes back to the supported or requested one.
bool ForceWaveLevel(WaveLevel level);
void ResetWaveLevel();

// out[k] = wave.Index(first + k * step) for k < n, step +1 or -1.
void WaveAngles(const PixelWaveRow& wave, int first, int step, int n, int32_t* out,
                WaveLevel level);

// dst[k] = src[rowOffset[wave.Index(first + k * step)] + k] for the first
// columns of the run that the level copies without storing angles; returns
// how many (0 below AVX-512 or where the kernels may not take the run).
int WaveCopy(const PixelWaveRow& wave, int first, int step, int n, const int64_t* rowOffset,
             const uint32_t* src, uint32_t* dst, WaveLevel level);

}  // namespace qv
