#include "effects/WaveAngleKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv {

// Two columns at a time, with the same operations in the same order as
// Index.
int WaveAnglesSse2(const PixelWaveRow& wave, int first, int step, int n, int32_t* out) {
  int k = 0;
#if defined(__SSE2__)
  const __m128d freq = _mm_set1_pd(wave.Freq), half = _mm_set1_pd(0.5);
  const __m128d rowFactor = _mm_set1_pd(wave.RowFactor), h = _mm_set1_pd(wave.H);
  const __m128d phase = _mm_set1_pd(wave.Phase);
  const __m128d magic = _mm_set1_pd(6755399441055744.0);  // 1.5 * 2^52
  const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
  const __m128d inv360 = _mm_set1_pd(1.0 / 360), d360 = _mm_set1_pd(360.0);
  const __m128d dx = _mm_set1_pd(2.0 * step);
  __m128d x = _mm_set_pd(double(first + step), double(first));
  for (; k + 2 <= n; k += 2) {
    __m128d a = _mm_mul_pd(_mm_mul_pd(x, freq), half);
    a = _mm_add_pd(_mm_div_pd(_mm_mul_pd(a, rowFactor), h), phase);
    // Round ties to even, then |t| mod 360. The quotient from the
    // reciprocal can fall one short only for a multiple of 360 (the
    // product of any other t lies at least 1/360 below the next integer),
    // so one correction suffices.
    const __m128d t = _mm_and_pd(_mm_sub_pd(_mm_add_pd(a, magic), magic), absMask);
    const __m128d q = _mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_mul_pd(t, inv360)));
    __m128d m = _mm_sub_pd(t, _mm_mul_pd(q, d360));
    m = _mm_sub_pd(m, _mm_and_pd(_mm_cmpge_pd(m, d360), d360));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_cvttpd_epi32(m));
    x = _mm_add_pd(x, dx);
  }
#else
  (void)wave, (void)first, (void)step, (void)n, (void)out;
#endif
  return k;
}

}  // namespace qv
