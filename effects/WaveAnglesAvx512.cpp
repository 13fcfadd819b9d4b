/*
 * Computes the wave table angles eight columns per step with AVX-512, using the AVX2 kernel's
 * method: multiply by 1/H, and redo a group with true division when any lane lands within 2^-16 of
 * a rounding tie. One routine, Run, serves both entry points. With rowOffset null it stores the
 * angles in out; otherwise it turns each angle straight into a pixel copy. Only whole groups of
 * eight are done, and the count is returned. Builds without the x86 GCC vectors return 0, leaving
 * every column to the caller.
 */
#include "effects/WaveAngleKernels.h"

#if defined(QV_WAVE_X86_VECTORS)
#include <immintrin.h>
#endif

namespace qv {

#if defined(QV_WAVE_X86_VECTORS)
namespace {

// (The zero-masked conversions below keep the compiler's uninitialised-value
// warning quiet about the plain ones.)
__attribute__((target("avx512f"))) inline __m512d Abs512(__m512d v) {
  // Clearing the sign bit gives |v| in every lane, including -0.
  return _mm512_castsi512_pd(
      _mm512_and_epi64(_mm512_castpd_si512(v), _mm512_set1_epi64(0x7FFFFFFFFFFFFFFFll)));
}

// Eight columns at a time, the AVX2 kernel's method. With rowOffset set it
// writes no angles but copies instead: dst[k] := src[rowOffset[angle k] + k].
__attribute__((target("avx512f"))) int Run(const PixelWaveRow& wave, int first, int step, int n,
                                           int32_t* out, const int64_t* rowOffset,
                                           const uint32_t* src, uint32_t* dst) {
  const __m512d freq = _mm512_set1_pd(wave.Freq), half = _mm512_set1_pd(0.5);
  const __m512d rowFactor = _mm512_set1_pd(wave.RowFactor), h = _mm512_set1_pd(wave.H);
  const __m512d invH = _mm512_set1_pd(1.0 / wave.H);
  const __m512d phase = _mm512_set1_pd(wave.Phase);
  const __m512d magic = _mm512_set1_pd(6755399441055744.0);  // 1.5 * 2^52
  const __m512d inv360 = _mm512_set1_pd(1.0 / 360), d360 = _mm512_set1_pd(360.0);
  const __m512d margin = _mm512_set1_pd(0x1p-16);
  const __m512d dx = _mm512_set1_pd(8.0 * step);
  // Lane j holds first + j·step; with first 10 and step -1 the lanes hold 10, 9, …, 3.
  __m512d x = _mm512_add_pd(_mm512_set1_pd(double(first)),
                            _mm512_mul_pd(_mm512_set1_pd(double(step)),
                                          _mm512_set_pd(7, 6, 5, 4, 3, 2, 1, 0)));
  // Lane j holds k + j, the offset added after the row lookup. It advances only in copy mode.
  __m512i column = _mm512_set_epi64(7, 6, 5, 4, 3, 2, 1, 0);
  const __m512i eight = _mm512_set1_epi64(8);
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    const __m512d p = _mm512_mul_pd(_mm512_mul_pd(_mm512_mul_pd(x, freq), half), rowFactor);
    __m512d a = _mm512_add_pd(_mm512_mul_pd(p, invH), phase);
    __m512d r = _mm512_sub_pd(_mm512_add_pd(a, magic), magic);
    // d = ||a - r| - 0.5|, the lane's distance from a rounding tie.
    const __m512d d = Abs512(_mm512_sub_pd(Abs512(_mm512_sub_pd(a, r)), half));
    if (_mm512_cmp_pd_mask(d, margin, _CMP_LT_OQ) != 0) {
      a = _mm512_add_pd(_mm512_div_pd(p, h), phase);
      r = _mm512_sub_pd(_mm512_add_pd(a, magic), magic);
    }
    const __m512d t = Abs512(r);
    // VectorAngles keeps t below 2^30, so the truncated quotient fits in 32 bits.
    const __m256i whole = _mm512_maskz_cvttpd_epi32(0xFF, _mm512_mul_pd(t, inv360));
    const __m512d q = _mm512_maskz_cvtepi32_pd(0xFF, whole);
    __m512d m = _mm512_sub_pd(t, _mm512_mul_pd(q, d360));
    // A single subtraction fixes a quotient that is one short, as in the SSE2 kernel.
    m = _mm512_mask_sub_pd(m, _mm512_cmp_pd_mask(m, d360, _CMP_GE_OQ), m, d360);
    const __m256i angle = _mm512_maskz_cvttpd_epi32(0xFF, m);
    if (rowOffset) {
      // Looks up rowOffset[angle] (8-byte entries) and adds the column, then gathers 32-bit pixels
      // there. For angle 90 in lane 3 of the first group this gives dst[3] = src[rowOffset[90] +
      // 3].
      const __m512i at = _mm512_add_epi64(
          _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), 0xFF, angle, rowOffset, 8), column);
      const __m256i pixels = _mm512_mask_i64gather_epi32(_mm256_setzero_si256(), 0xFF, at, src, 4);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k), pixels);
      column = _mm512_add_epi64(column, eight);
    } else {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), angle);
    }
    x = _mm512_add_pd(x, dx);
  }
  return k;
}

}  // namespace

__attribute__((target("avx512f"))) int WaveAnglesAvx512(const PixelWaveRow& wave, int first,
                                                         int step, int n, int32_t* out) {
  // Angles only; no copy.
  return Run(wave, first, step, n, out, nullptr, nullptr, nullptr);
}

__attribute__((target("avx512f"))) int WaveCopyAvx512(const PixelWaveRow& wave, int first,
                                                       int step, int n, const int64_t* rowOffset,
                                                       const uint32_t* src, uint32_t* dst) {
  // Copy mode; out is unused.
  return Run(wave, first, step, n, nullptr, rowOffset, src, dst);
}
#else
int WaveAnglesAvx512(const PixelWaveRow&, int, int, int, int32_t*) { return 0; }
int WaveCopyAvx512(const PixelWaveRow&, int, int, int, const int64_t*, const uint32_t*, uint32_t*) {
  return 0;
}
#endif

}  // namespace qv
