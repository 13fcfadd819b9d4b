#pragma once
// The kernels behind WaveAngles, one file each. Each computes
// out[k] = wave.Index(first + k * step) for k < n (step +1 or -1) and returns
// how many columns it filled: whole vectors only, the rest is the caller's.
// The vector kernels need the conditions of VectorAngles, the AVX ones also
// H > 0, and the processor's support for their instructions.
#include <cstdint>

#include "effects/PixelWaveRow.h"

// Where the AVX kernels are built (chosen per function, at run time).
#if defined(__x86_64__) && defined(__GNUC__)
#define QV_WAVE_X86_VECTORS 1
#endif

namespace qv {

int WaveAnglesAvx512(const PixelWaveRow& wave, int first, int step, int n, int32_t* out);
// The same angles, used at once to copy instead of being stored:
// dst[k] = src[rowOffset[angle k] + k].
int WaveCopyAvx512(const PixelWaveRow& wave, int first, int step, int n, const int64_t* rowOffset,
                   const uint32_t* src, uint32_t* dst);
int WaveAnglesAvx2(const PixelWaveRow& wave, int first, int step, int n, int32_t* out);
int WaveAnglesSse2(const PixelWaveRow& wave, int first, int step, int n, int32_t* out);
// Any run and any period.
int WaveAnglesScalar(const PixelWaveRow& wave, int first, int step, int n, int32_t* out);

}  // namespace qv
