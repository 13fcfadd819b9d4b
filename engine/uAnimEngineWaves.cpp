// The region waves and the reflection of TAnimEngine: the region map, the
// column offsets and the mirrored picture built once in Prepare, and the
// per-frame start values, row values, row copy and phase advance.
//
// Values from hand-made files are kept inside safe bounds: a Period of 0 or
// below counts as 360 (the record's default), a Jitter of 0 or below gives
// no column offsets, and every real-to-integer conversion saturates instead
// of overflowing. Mask pixels outside the mask's own size are no region.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QV_WAVES_X86_VECTORS 1
#endif

#include "engine/uAnimEngine.h"

namespace qv {

namespace {

// Round to nearest, ties to even, like platform Round but inline: adding and
// taking away 1.5 * 2^52 leaves the nearest integer for |v| < 2^51 under the
// default rounding mode. Beyond that the value saturates at +-2^62.
inline int64_t RoundEven(double v) {
  constexpr double kMagic = 6755399441055744.0;  // 1.5 * 2^52
  if (std::fabs(v) < 2251799813685248.0)         // 2^51
    return static_cast<int64_t>((v + kMagic) - kMagic);
  if (std::isnan(v)) return 0;
  return static_cast<int64_t>(std::nearbyint(std::clamp(v, -0x1p62, 0x1p62)));
}

inline int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

inline int64_t PeriodOf(const TWaveParam& p) { return p.Period > 0 ? p.Period : 360; }

// t mod period, then folded into the cosine table's range.
inline int TableIndex(int64_t t, int64_t period) {
  const int64_t v = (period == 360) ? t % 360 : (t % period) % 360;
  return static_cast<int>(v < 0 ? -v : v);
}

// The vertical shift of modes 2..5 at one column of one row:
// Round(TableCos(Round(x * Freq / 2 * (H - y / 2) / H + Phase) mod Period) * Amp).
struct PixelWaveRow {
  double Freq, RowFactor, H, Phase, Amp;
  int64_t Period;
  const double* Cos;
  int Index(int x) const { return TableIndex(RoundEven(x * Freq / 2 * RowFactor / H + Phase), Period); }
  int64_t operator()(int x) const { return RoundEven(Cos[Index(x)] * Amp); }
};

#if defined(QV_WAVES_X86_VECTORS)
// Four columns at a time from out[0], for as many whole groups of four as
// n holds; returns how many columns it filled. Same conditions as the
// two-column pass below (Period 360, every angle within +-2^30).
//
// The division by H is the slow step, so each group first multiplies by
// 1/H instead. That quotient lies within 2^-21 of the divided one (both
// below 2^30 in size, one extra rounding of relative size 2^-52), so after
// adding Phase the sum differs from the exact one by less than 2^-20.
// Unless the sum lies within 2^-16 of a half-integer, both round to the same
// integer; a group with any lane that close is done again with the division.
__attribute__((target("avx2"))) int AngleIndexesAvx2(const PixelWaveRow& wave, int first,
                                                     int step, int n, int32_t* out) {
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
    // |t| mod 360; see the two-column pass for why one correction suffices.
    const __m256d t = _mm256_and_pd(r, absMask);
    const __m256d q = _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(_mm256_mul_pd(t, inv360)));
    __m256d m = _mm256_sub_pd(t, _mm256_mul_pd(q, d360));
    m = _mm256_sub_pd(m, _mm256_and_pd(_mm256_cmp_pd(m, d360, _CMP_GE_OQ), d360));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm256_cvttpd_epi32(m));
    x = _mm256_add_pd(x, dx);
  }
  return k;
}

// The same with eight columns at a time. (The zero-masked conversions keep
// the compiler's uninitialised-value warning quiet about the plain ones.)
__attribute__((target("avx512f"))) inline __m512d Abs512(__m512d v) {
  return _mm512_castsi512_pd(
      _mm512_and_epi64(_mm512_castpd_si512(v), _mm512_set1_epi64(0x7FFFFFFFFFFFFFFFll)));
}

// With rowOffset set it writes no angles but copies instead:
// dst[k] := src[rowOffset[angle k] + k].
__attribute__((target("avx512f"))) int AngleIndexesAvx512(const PixelWaveRow& wave, int first,
                                                         int step, int n, int32_t* out,
                                                         const int64_t* rowOffset = nullptr,
                                                         const uint32_t* src = nullptr,
                                                         uint32_t* dst = nullptr) {
  const __m512d freq = _mm512_set1_pd(wave.Freq), half = _mm512_set1_pd(0.5);
  const __m512d rowFactor = _mm512_set1_pd(wave.RowFactor), h = _mm512_set1_pd(wave.H);
  const __m512d invH = _mm512_set1_pd(1.0 / wave.H);
  const __m512d phase = _mm512_set1_pd(wave.Phase);
  const __m512d magic = _mm512_set1_pd(6755399441055744.0);  // 1.5 * 2^52
  const __m512d inv360 = _mm512_set1_pd(1.0 / 360), d360 = _mm512_set1_pd(360.0);
  const __m512d margin = _mm512_set1_pd(0x1p-16);
  const __m512d dx = _mm512_set1_pd(8.0 * step);
  __m512d x = _mm512_add_pd(_mm512_set1_pd(double(first)),
                            _mm512_mul_pd(_mm512_set1_pd(double(step)),
                                          _mm512_set_pd(7, 6, 5, 4, 3, 2, 1, 0)));
  __m512i column = _mm512_set_epi64(7, 6, 5, 4, 3, 2, 1, 0);
  const __m512i eight = _mm512_set1_epi64(8);
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    const __m512d p = _mm512_mul_pd(_mm512_mul_pd(_mm512_mul_pd(x, freq), half), rowFactor);
    __m512d a = _mm512_add_pd(_mm512_mul_pd(p, invH), phase);
    __m512d r = _mm512_sub_pd(_mm512_add_pd(a, magic), magic);
    const __m512d d = Abs512(_mm512_sub_pd(Abs512(_mm512_sub_pd(a, r)), half));
    if (_mm512_cmp_pd_mask(d, margin, _CMP_LT_OQ) != 0) {
      a = _mm512_add_pd(_mm512_div_pd(p, h), phase);
      r = _mm512_sub_pd(_mm512_add_pd(a, magic), magic);
    }
    const __m512d t = Abs512(r);
    const __m256i whole = _mm512_maskz_cvttpd_epi32(0xFF, _mm512_mul_pd(t, inv360));
    const __m512d q = _mm512_maskz_cvtepi32_pd(0xFF, whole);
    __m512d m = _mm512_sub_pd(t, _mm512_mul_pd(q, d360));
    m = _mm512_mask_sub_pd(m, _mm512_cmp_pd_mask(m, d360, _CMP_GE_OQ), m, d360);
    const __m256i angle = _mm512_maskz_cvttpd_epi32(0xFF, m);
    if (rowOffset) {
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

bool HasAvx512() {
  static const bool has = __builtin_cpu_supports("avx512f");
  return has;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// Whether the vector passes may take this run: Period 360 and every angle
// within +-2^30, so that the rounded angle, its quotient by 360 and the
// remainder are exact.
bool VectorAngles(const PixelWaveRow& wave, int first, int n) {
  const double bound = std::fabs(wave.Freq) * 0.5 * (std::fabs(double(first)) + n + 1) +
                       std::fabs(wave.Phase) + 2;
  return wave.Period == 360 && bound < 0x1p30;
}

// out[k] := wave.Index(first + k * step) for k < n, step +1 or -1, using
// vectors of at most maxLanes columns where the processor has them.
void AngleIndexes(const PixelWaveRow& wave, int first, int step, int n, int32_t* out,
                  int maxLanes = 8) {
  int k = 0;
#if defined(__SSE2__)
  // Two columns at a time, with the same operations in the same order as
  // Index.
  if (VectorAngles(wave, first, n)) {
#if defined(QV_WAVES_X86_VECTORS)
    if (maxLanes >= 8 && wave.H > 0 && HasAvx512())
      k = AngleIndexesAvx512(wave, first, step, n, out);
    if (maxLanes >= 4 && wave.H > 0 && HasAvx2())
      k += AngleIndexesAvx2(wave, first + k * step, step, n - k, out + k);
#endif
    const __m128d freq = _mm_set1_pd(wave.Freq), half = _mm_set1_pd(0.5);
    const __m128d rowFactor = _mm_set1_pd(wave.RowFactor), h = _mm_set1_pd(wave.H);
    const __m128d phase = _mm_set1_pd(wave.Phase);
    const __m128d magic = _mm_set1_pd(6755399441055744.0);  // 1.5 * 2^52
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
    const __m128d inv360 = _mm_set1_pd(1.0 / 360), d360 = _mm_set1_pd(360.0);
    const __m128d dx = _mm_set1_pd(2.0 * step);
    __m128d x = _mm_set_pd(double(first + (k + 1) * step), double(first + k * step));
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
  }
#endif
  for (; k < n; ++k) out[k] = wave.Index(first + k * step);
}

}  // namespace

int64_t TAnimEngine::PixelShift(int r, int y, int x) const {
  const PixelWaveRow wave{Freq[r], Height - y / 2.0, static_cast<double>(Height),
                          static_cast<double>(Phase[r]), Amp[r], layers_[r].Period,
                          CosTable.data()};
  return wave(layers_[r].FromRight ? Width - 1 - x : x);
}

void TAnimEngine::WaveAngles(double freq, int y, int height, int64_t phase, int first, int step,
                             int n, int32_t* out, int maxLanes) {
  const PixelWaveRow wave{freq, height - y / 2.0, static_cast<double>(height),
                          static_cast<double>(phase), 0, 360, nullptr};
  AngleIndexes(wave, first, step, n, out, maxLanes);
}

double TAnimEngine::TableCos(int64_t v) const { return CosTable[TableIndex(v, 360)]; }

static uint32_t MaskPixel(const Surface32* mask, int x, int y) {
  if (!mask || x >= mask->Width() || y >= mask->Height()) return 0;
  return mask->Pixel(x, y);
}

void TAnimEngine::BuildRegionMap() {
  RegionTop.fill(50000);
  RegionBottom.fill(0);
  RegionIndex.assign(static_cast<size_t>(Width) * Height, -1);
  for (int y = 0; y < Height; ++y) {
    int16_t* row = RegionIndex.data() + static_cast<size_t>(y) * Width;
    for (int x = 0; x < Width; ++x) {
      const int c = ColorToIndex(MaskPixel(Mask, x, y));
      if (c > 0) {
        RegionTop[c - 1] = std::min(RegionTop[c - 1], y);
        RegionBottom[c - 1] = std::max(RegionBottom[c - 1], y);
      }
      row[x] = static_cast<int16_t>(c - 1);
    }
  }
}

void TAnimEngine::BuildColumnOffsets() {
  for (int i = 0; i < kLayers; ++i) {
    std::vector<int32_t>& offsets = ColumnOffsets[i];
    offsets.assign(Width, 0);
    const int32_t jitter = (*WaveParams)[i].Jitter;
    bool any = false;
    if (jitter > 0)
      for (int x = 0; x < Width; ++x) {
        offsets[x] = random_.Random(jitter);
        any = any || offsets[x] != 0;
      }
    hasOffsets_[i] = any;
  }
}

void TAnimEngine::BuildReflection() {
  std::array<int, 9> first;
  first.fill(-1);
  for (int y = 0; y < Height; ++y) {
    uint32_t* out = ReflectionPicture.Row(y);
    for (int x = 0; x < Width; ++x) {
      const int c = ColorToIndex(MaskPixel(Mask, x, y));
      if (c == 0 || !(*WaveParams)[c - 1].Reflection) continue;
      if (first[c] == -1) first[c] = y;
      const int m = 2 * first[c] - y - 1;
      if (m >= 0) out[x] = Background->Pixel(x, m);
    }
  }
}

void TAnimEngine::BuildRowSpans() {
  spans_.clear();
  angleScratch_.assign(Width, 0);
  rowFirstSpan_.assign(static_cast<size_t>(Height) + 1, 0);
  rowFragmented_.assign(Height, 0);
  const size_t maxRuns = static_cast<size_t>(Width) / 8 + 1;
  for (int y = 0; y < Height; ++y) {
    const size_t start = spans_.size();
    const int16_t* row = RegionIndex.data() + static_cast<size_t>(y) * Width;
    for (int x = 0; x < Width;) {
      const int16_t r = row[x];
      int end = x + 1;
      while (end < Width && row[end] == r) ++end;
      if (r >= 0) spans_.push_back(RowSpan{x, end, r});
      x = end;
    }
    if (spans_.size() - start > maxRuns) {
      spans_.resize(start);
      rowFragmented_[y] = 1;
    }
    rowFirstSpan_[y + 1] = static_cast<uint32_t>(spans_.size());
  }
}

void TAnimEngine::StartValues() {
  angleTableRow_.fill(-1);
  for (int i = 0; i < kLayers; ++i) {
    const TWaveParam& p = (*WaveParams)[i];
    const int64_t period = PeriodOf(p);
    Amp[i] = p.Amplitude;
    Freq[i] = p.Frequency / (360.0 / static_cast<double>(period));
    RampStart(i);
    const int32_t m = p.WaveMode;
    LayerFrame& L = layers_[i];
    L.Mode = m;
    L.Period = period;
    L.Vert = p.VertWave != 0;
    L.Horz = p.HorzWave != 0;
    L.Perspective = p.Perspective != 0;
    L.Jitter = m < 2;
    L.PixelWave = L.Vert && m >= 2 && m <= 5;
    L.FromRight = m == 2 || m == 5;
  }
}

void TAnimEngine::RampStart(int i) {
  const TWaveParam& p = (*WaveParams)[i];
  if (!p.Perspective) return;
  Amp[i] = 0;
  if (RegionTop[i] != RegionBottom[i]) {
    AmpStep[i] = p.Amplitude / static_cast<double>(RegionBottom[i] - RegionTop[i]);
    FreqStep[i] = Freq[i] / static_cast<double>(RegionBottom[i] - RegionTop[i]);
  } else {
    AmpStep[i] = p.Amplitude;
    FreqStep[i] = Freq[i];
  }
}

void TAnimEngine::RowValues(int i, int y) {
  if (layers_[i].Perspective) {
    Amp[i] = Amp[i] + AmpStep[i];
    Freq[i] = Freq[i] - 0.8 * FreqStep[i];
  }
  const double h = Height;
  const int64_t t = RoundEven((h - y) * Freq[i] * 360 / h + static_cast<double>(Phase[i]));
  RowShift[i] = RoundEven(CosTable[TableIndex(t, layers_[i].Period)] * Amp[i]);
  ColShift[i] = RoundEven(std::cos(static_cast<double>(t % 360) * std::numbers::pi / 180) * Amp[i]);
}

// The per-pixel rule for any layer settings: source row and column from the
// wave, the column offset and the sideways wave; destination row moved by
// the column offset in modes below 2; copied only when both the destination
// and the source position lie in the layer's own region.
void TAnimEngine::WavePixel(int y, int x, int r) {
  const LayerFrame& L = layers_[r];
  const int64_t w = Width, h = Height;
  const int64_t j = L.Jitter ? ColumnOffsets[r][x] : 0;
  int64_t sy;
  if (L.Vert)
    sy = y + (L.PixelWave ? PixelShift(r, y, x) : RowShift[r]) - j;
  else
    sy = y - ColumnOffsets[r][x];
  sy = Clamp(sy, 0, h - 1);
  const int64_t dy = Clamp(y - j, 0, h - 1);
  const int64_t sx = L.Horz ? Clamp(x - ColShift[r], 0, w - 1) : x;
  const int16_t* ri = RegionIndex.data();
  if (ri[dy * w + sx] == r && ri[sy * w + sx] == r)
    WaveSurface.Bits()[dy * w + x] = WaveSource->Bits()[sy * w + sx];
}

// Whether one run of `row` holds all of [left, right) for layer r.
bool TAnimEngine::RowCovers(int row, int left, int right, int r) const {
  if (rowFragmented_[row]) return false;
  for (uint32_t k = rowFirstSpan_[row]; k < rowFirstSpan_[row + 1]; ++k) {
    const RowSpan& s = spans_[k];
    if (s.Left > left) return false;
    if (right <= s.Right) return s.Layer == r;
  }
  return false;
}

// One run of layer r in row y. The common settings get loops of their own;
// all give the same pixels as WavePixel.
void TAnimEngine::WaveSpan(int y, int left, int right, int r) {
  const LayerFrame& L = layers_[r];
  const int64_t w = Width, h = Height;
  const int16_t* ri = RegionIndex.data();
  const uint32_t* src = WaveSource->Bits();
  uint32_t* dst = WaveSurface.Row(y);
  const bool offsets = hasOffsets_[r];

  if (!L.PixelWave && !(L.Jitter && offsets) && (L.Vert || !offsets)) {
    // Source row, and thus the whole copy, is the same for every column.
    const int64_t sy = Clamp(L.Vert ? y + RowShift[r] : y, 0, h - 1);
    const int16_t* riY = ri + y * w;
    const int16_t* riS = ri + sy * w;
    const uint32_t* s = src + sy * w;
    if (L.Horz) {
      const int64_t shift = ColShift[r];
      for (int x = left; x < right; ++x) {
        const int64_t sx = Clamp(x - shift, 0, w - 1);
        if (riY[sx] == r && riS[sx] == r) dst[x] = s[sx];
      }
    } else if (sy == y || RowCovers(int(sy), left, right, r)) {
      std::memcpy(dst + left, s + left, static_cast<size_t>(right - left) * sizeof(uint32_t));
    } else {
      for (int x = left; x < right; ++x)
        if (riS[x] == r) dst[x] = s[x];
    }
    return;
  }

  if (L.PixelWave && !L.Horz) {
    // Modes 2..5: no column offset on the destination, source column x.
    // First the table angle of every column, then the copies.
    const PixelWaveRow wave{Freq[r], Height - y / 2.0, static_cast<double>(Height),
                            static_cast<double>(Phase[r]), Amp[r], L.Period, CosTable.data()};
    const int n = right - left;
    const int first = L.FromRight ? Width - 1 - left : left, step = L.FromRight ? -1 : 1;
    int32_t* angle = angleScratch_.data();
    const double amp = Amp[r];
    if (n < 64) {
      AngleIndexes(wave, first, step, n, angle);
      for (int k = 0; k < n; ++k) {
        const int64_t x = left + k;
        const int64_t sy = Clamp(y + RoundEven(CosTable[angle[k]] * amp), 0, h - 1);
        if (ri[sy * w + x] == r) dst[x] = src[sy * w + x];
      }
      return;
    }
    // Wide runs: the source row of each of the 360 table angles, once per
    // row and layer, with the lowest and highest of those rows.
    std::array<int64_t, 360>& rowOffset = angleRowOffset_[r];
    if (angleTableRow_[r] != y) {
      angleTableRow_[r] = y;
      int64_t lowest = h, highest = -1;
      for (int i = 0; i < 360; ++i) {
        const int64_t sy = Clamp(y + RoundEven(CosTable[i] * amp), 0, h - 1);
        lowest = std::min(lowest, sy);
        highest = std::max(highest, sy);
        rowOffset[i] = sy * w;
      }
      angleRowSpan_[r] = {int32_t(lowest), int32_t(highest)};
    }
    // When every row the wave can reach holds the whole run in this layer,
    // every source pixel lies in the region and needs no test.
    bool covered = true;
    for (int32_t sy = angleRowSpan_[r][0]; covered && sy <= angleRowSpan_[r][1]; ++sy)
      covered = RowCovers(sy, left, right, r);
    if (covered) {
      int done = 0;
#if defined(QV_WAVES_X86_VECTORS)
      // Angles and copies in one pass, eight columns at a time.
      if (HasAvx512() && wave.H > 0 && VectorAngles(wave, first, n))
        done = AngleIndexesAvx512(wave, first, step, n, nullptr, rowOffset.data(), src + left,
                                  dst + left);
#endif
      AngleIndexes(wave, first + done * step, step, n - done, angle);
      for (int k = done; k < n; ++k) dst[left + k] = src[rowOffset[angle[k - done]] + left + k];
    } else {
      AngleIndexes(wave, first, step, n, angle);
      for (int k = 0; k < n; ++k) {
        const int64_t at = rowOffset[angle[k]] + left + k;
        if (ri[at] == r) dst[left + k] = src[at];
      }
    }
    return;
  }

  for (int x = left; x < right; ++x) WavePixel(y, x, r);
}

void TAnimEngine::WaveRow(int y) {
  if (rowFragmented_[y]) {
    const int16_t* row = RegionIndex.data() + static_cast<size_t>(y) * Width;
    for (int x = 0; x < Width; ++x)
      if (row[x] >= 0) WavePixel(y, x, row[x]);
    return;
  }
  for (uint32_t k = rowFirstSpan_[y]; k < rowFirstSpan_[y + 1]; ++k) {
    const RowSpan& s = spans_[k];
    WaveSpan(y, s.Left, s.Right, s.Layer);
  }
}

void TAnimEngine::AdvancePhases(uint32_t dt) {
  for (int i = 0; i < kLayers; ++i) {
    const TWaveParam& p = (*WaveParams)[i];
    // The speed times the elapsed time wraps like a 32-bit product.
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(p.Speed) * dt);
    const int64_t delta = RoundEven(product / 50.0 * SpeedPercent / 100);
    const bool backwards = p.WaveMode == 0 || p.WaveMode == 4 || p.WaveMode == 5;
    const uint64_t phase = static_cast<uint64_t>(Phase[i]);
    Phase[i] = static_cast<int64_t>(backwards ? phase - static_cast<uint64_t>(delta)
                                              : phase + static_cast<uint64_t>(delta));
  }
}

}  // namespace qv
