#include "effects/WaveAngleKernels.h"

#if defined(QV_WAVE_X86_VECTORS)
#include <immintrin.h>
#endif

namespace qv {

#if defined(QV_WAVE_X86_VECTORS)
// Four columns at a time.
//
// The division by H is the slow step, so each group first multiplies by
// 1/H instead. That quotient lies within 2^-21 of the divided one (both
// below 2^30 in size, one extra rounding of relative size 2^-52), so after
// adding Phase the sum differs from the exact one by less than 2^-20.
// Unless the sum lies within 2^-16 of a half-integer, both round to the same
// integer; a group with any lane that close is done again with the division.
__attribute__((target("avx2"))) int WaveAnglesAvx2(const PixelWaveRow& wave, int first, int step,
                                                   int n, int32_t* out) {
  const __m256d freq = _mm256_set1_pd(wave.Freq), half = _mm256_set1_pd(0.5);
  const __m256d rowFactor = _mm256_set1_pd(wave.RowFactor), h = _mm256_set1_pd(wave.H);
  const __m256d invH = _mm256_set1_pd(1.0 / wave.H);
  const __m256d phase = _mm256_set1_pd(wave.Phase);
  const __m256d magic = _mm256_set1_pd(6755399441055744.0);  // 1.5 * 2^52
  const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
  const __m256d inv360 = _mm256_set1_pd(1.0 / 360), d360 = _mm256_set1_pd(360.0);
  const __m256d margin = _mm256_set1_pd(0x1p-16);
  const __m256d dx = _mm256_set1_pd(4.0 * step);
  __m256d x = _mm256_set_pd(double(first + 3 * step), double(first + 2 * step),
                            double(first + step), double(first));
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    const __m256d p = _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(x, freq), half), rowFactor);
    __m256d a = _mm256_add_pd(_mm256_mul_pd(p, invH), phase);
    __m256d r = _mm256_sub_pd(_mm256_add_pd(a, magic), magic);
    // |a - r| is 0.5 at a tie; near it the quick quotient cannot decide.
    const __m256d off = _mm256_and_pd(_mm256_sub_pd(a, r), absMask);
    const __m256d d = _mm256_and_pd(_mm256_sub_pd(off, half), absMask);
    if (_mm256_movemask_pd(_mm256_cmp_pd(d, margin, _CMP_LT_OQ)) != 0) {
      a = _mm256_add_pd(_mm256_div_pd(p, h), phase);
      r = _mm256_sub_pd(_mm256_add_pd(a, magic), magic);
    }
    // |t| mod 360; see the SSE2 kernel for why one correction suffices.
    const __m256d t = _mm256_and_pd(r, absMask);
    const __m256d q = _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(_mm256_mul_pd(t, inv360)));
    __m256d m = _mm256_sub_pd(t, _mm256_mul_pd(q, d360));
    m = _mm256_sub_pd(m, _mm256_and_pd(_mm256_cmp_pd(m, d360, _CMP_GE_OQ), d360));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm256_cvttpd_epi32(m));
    x = _mm256_add_pd(x, dx);
  }
  return k;
}
#else
int WaveAnglesAvx2(const PixelWaveRow&, int, int, int, int32_t*) { return 0; }
#endif

}  // namespace qv
