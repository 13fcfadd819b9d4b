/*
 * Blends a source surface, stretched by nearest pixel, into a clipped rectangle of the target.
 * Each visible row is turned into spans of source pixels and weights and handed to BlendSpan,
 * which runs an AVX2, SSE2 or scalar kernel. Every kernel keeps the same per-pixel rule. Keyed
 * pixels are left alone, and the weight is the master alpha scaled by the weight plane. Each
 * colour channel becomes (f x m + b x (255 - m)) / 255, and the alpha byte is set to the weight.
 * The kernel level is chosen once from the processor and can be forced lower with ForceBlendLevel.
 */
#include "objects/StretchBlend.h"

#include <algorithm>
#include <atomic>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// The AVX2 kernels are built for any x86 target, each function carrying its own target attribute.
// They are used only when HasAvx2 finds the instructions at run time.
#define QV_BLEND_AVX2 1
#endif

namespace qv {

namespace {

// v / 255 for 0 <= v <= 65025 without a division.
inline uint32_t Div255(uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

// Red and blue are blended together in one word. They sit 16 bits apart, and each product sum is
// at most 255 x 255 = 65025, so neither field carries into the other. The rounding step applies
// Div255 to both fields at once. Weight 0 gives exactly the scene's colour and 255 exactly the
// source's.
inline uint32_t BlendPixel(uint32_t f, uint32_t b, uint32_t m) {
  const uint32_t inv = 255 - m;
  uint32_t rb = (f & 0xFF00FFu) * m + (b & 0xFF00FFu) * inv;
  rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  const uint32_t g = Div255(((f >> 8) & 0xFF) * m + ((b >> 8) & 0xFF) * inv);
  // The result's alpha is the weight itself, not a mix of the two alphas.
  return (m << 24) | rb | (g << 8);
}

inline uint32_t PlaneWeight(uint32_t a, uint32_t master) { return a * master / 255; }

void BlendSpanScalar(uint32_t* dst, const uint32_t* src, const uint8_t* weights, int count,
                     const BlendRule& rule) {
  const uint32_t master = rule.Master;
  for (int i = 0; i < count; ++i) {
    const uint32_t f = src[i];
    // A keyed source pixel leaves the target pixel untouched, alpha included.
    if (rule.Keyed && f == rule.Key) continue;
    const uint32_t m = weights ? PlaneWeight(weights[i], master) : master;
    dst[i] = BlendPixel(f, dst[i], m);
  }
}

#if defined(__SSE2__)
// Four pixels at a time: channels widened to 16 bits, two pixels a register.
inline __m128i Div255x16(__m128i v) {
  const __m128i one = _mm_set1_epi16(1);
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
}

// m32 holds each pixel's weight (0..255) in the low byte of its 32-bit lane. Channels are widened
// to 16 bits so the sums fit; the alpha byte is blended too, but it is then replaced by the
// weight.
inline __m128i Blend4(__m128i f, __m128i b, __m128i m32) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i c255 = _mm_set1_epi16(255);
  // Spread each pixel's weight over its four bytes, then widen.
  __m128i mBytes = _mm_or_si128(m32, _mm_slli_epi32(m32, 8));
  mBytes = _mm_or_si128(mBytes, _mm_slli_epi32(mBytes, 16));
  const __m128i mLo = _mm_unpacklo_epi8(mBytes, zero), mHi = _mm_unpackhi_epi8(mBytes, zero);
  const __m128i fLo = _mm_unpacklo_epi8(f, zero), fHi = _mm_unpackhi_epi8(f, zero);
  const __m128i bLo = _mm_unpacklo_epi8(b, zero), bHi = _mm_unpackhi_epi8(b, zero);
  const __m128i vLo = _mm_add_epi16(_mm_mullo_epi16(fLo, mLo),
                                    _mm_mullo_epi16(bLo, _mm_sub_epi16(c255, mLo)));
  const __m128i vHi = _mm_add_epi16(_mm_mullo_epi16(fHi, mHi),
                                    _mm_mullo_epi16(bHi, _mm_sub_epi16(c255, mHi)));
  // The divided values are at most 255, so the saturating pack loses nothing.
  const __m128i rgb = _mm_packus_epi16(Div255x16(vLo), Div255x16(vHi));
  const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
  return _mm_or_si128(_mm_and_si128(rgb, colourMask), _mm_slli_epi32(m32, 24));
}

void BlendSpanSse2(uint32_t* dst, const uint32_t* src, const uint8_t* weights, int count,
                   const BlendRule& rule) {
  const __m128i master = _mm_set1_epi32(rule.Master);
  const __m128i key = _mm_set1_epi32(static_cast<int>(rule.Key));
  const __m128i zero = _mm_setzero_si128();
  const __m128i c255 = _mm_set1_epi32(255);
  const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    // keep marks, lane by lane, the pixels equal to the key; those pixels are put back from the
    // target after blending.
    __m128i keep = zero;
    if (rule.Keyed) {
      keep = _mm_cmpeq_epi32(f, key);
      if (_mm_movemask_epi8(keep) == 0xFFFF) continue;  // all four keyed out
    }
    __m128i m32 = master;
    if (weights) {
      int32_t w4;
      __builtin_memcpy(&w4, weights + i, 4);
      // The four weights widen to 16 bits in the low half of the register; the high half stays
      // zero.
      const __m128i a16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(w4), zero);
      // a * master / 255, exact for products up to 65025.
      const __m128i prod = _mm_mullo_epi16(a16, _mm_set1_epi16(rule.Master));
      // Widening to 32 bits puts each scaled weight back in the low byte of its pixel's lane, the
      // layout Blend4 expects.
      m32 = _mm_unpacklo_epi16(Div255x16(prod), zero);
    }
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    // Uniform groups skip the arithmetic: when all four weights are 0, or all are 255, the
    // shortcut gives the same pixels Blend4 would.
    const int mask0 = _mm_movemask_epi8(_mm_cmpeq_epi32(m32, zero));
    const int mask255 = _mm_movemask_epi8(_mm_cmpeq_epi32(m32, c255));
    __m128i out;
    if (mask0 == 0xFFFF)
      out = _mm_and_si128(b, colourMask);  // weight 0: the scene's colour, alpha 0
    else if (mask255 == 0xFFFF)
      out = _mm_or_si128(f, _mm_set1_epi32(static_cast<int>(0xFF000000u)));  // opaque
    else
      out = Blend4(f, b, m32);
    if (rule.Keyed) out = _mm_or_si128(_mm_and_si128(keep, b), _mm_andnot_si128(keep, out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  // The last one to three pixels go through the scalar kernel.
  if (i < count) BlendSpanScalar(dst + i, src + i, weights ? weights + i : nullptr, count - i, rule);
}
#endif

#if defined(QV_BLEND_AVX2)
// Eight pixels at a time, the same arithmetic as Blend4 in each 128-bit lane.
__attribute__((target("avx2"))) inline __m256i Div255x16Avx2(__m256i v) {
  const __m256i one = _mm256_set1_epi16(1);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(v, one), _mm256_srli_epi16(v, 8)), 8);
}

// The 256-bit unpack and pack instructions work within each 128-bit lane, so the widening and
// narrowing undo each other and pixel order is kept.
__attribute__((target("avx2"))) inline __m256i Blend8(__m256i f, __m256i b, __m256i m32) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i c255 = _mm256_set1_epi16(255);
  __m256i mBytes = _mm256_or_si256(m32, _mm256_slli_epi32(m32, 8));
  mBytes = _mm256_or_si256(mBytes, _mm256_slli_epi32(mBytes, 16));
  const __m256i mLo = _mm256_unpacklo_epi8(mBytes, zero), mHi = _mm256_unpackhi_epi8(mBytes, zero);
  const __m256i fLo = _mm256_unpacklo_epi8(f, zero), fHi = _mm256_unpackhi_epi8(f, zero);
  const __m256i bLo = _mm256_unpacklo_epi8(b, zero), bHi = _mm256_unpackhi_epi8(b, zero);
  const __m256i vLo = _mm256_add_epi16(_mm256_mullo_epi16(fLo, mLo),
                                       _mm256_mullo_epi16(bLo, _mm256_sub_epi16(c255, mLo)));
  const __m256i vHi = _mm256_add_epi16(_mm256_mullo_epi16(fHi, mHi),
                                       _mm256_mullo_epi16(bHi, _mm256_sub_epi16(c255, mHi)));
  const __m256i rgb = _mm256_packus_epi16(Div255x16Avx2(vLo), Div255x16Avx2(vHi));
  return _mm256_or_si256(_mm256_and_si256(rgb, _mm256_set1_epi32(0x00FFFFFF)),
                         _mm256_slli_epi32(m32, 24));
}

// Returns how many leading pixels it blended (a multiple of eight).
__attribute__((target("avx2"))) int BlendSpanAvx2(uint32_t* dst, const uint32_t* src,
                                                  const uint8_t* weights, int count,
                                                  const BlendRule& rule) {
  const __m256i master = _mm256_set1_epi32(rule.Master);
  const __m256i key = _mm256_set1_epi32(static_cast<int>(rule.Key));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i c255 = _mm256_set1_epi32(255);
  const __m256i colourMask = _mm256_set1_epi32(0x00FFFFFF);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    __m256i keep = zero;
    if (rule.Keyed) {
      keep = _mm256_cmpeq_epi32(f, key);
      if (_mm256_movemask_epi8(keep) == -1) continue;  // all eight keyed out
    }
    __m256i m32 = master;
    if (weights) {
      // Each of the eight weight bytes becomes one 32-bit lane.
      const __m256i a32 =
          _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + i)));
      // a * master / 255 in the low 16 bits of each lane; the high ones stay 0.
      m32 = Div255x16Avx2(_mm256_mullo_epi16(a32, master));
    }
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const int mask0 = _mm256_movemask_epi8(_mm256_cmpeq_epi32(m32, zero));
    const int mask255 = _mm256_movemask_epi8(_mm256_cmpeq_epi32(m32, c255));
    __m256i out;
    if (mask0 == -1)
      out = _mm256_and_si256(b, colourMask);
    else if (mask255 == -1)
      out = _mm256_or_si256(f, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    else
      out = Blend8(f, b, m32);
    // blendv takes the target byte wherever keep's byte is set, which is every byte of each keyed
    // pixel.
    if (rule.Keyed) out = _mm256_blendv_epi8(out, b, keep);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
  }
  // Fewer than eight pixels remain past i; BlendSpan passes them on to the narrower kernels.
  return i;
}

bool HasAvx2() {
  // The processor check runs once; later calls read the cached answer.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// Visible part of `dest` on the target, and the index of its first column
// and row inside `dest`.
// Wider destinations are not drawn: no sane object reaches this size, and it
// keeps every side length within int range.
constexpr int64_t kMaxDestSide = 1 << 30;

struct Span {
  Rect clip;
  bool empty;
};

Span ClipDest(const Surface32& target, Rect dest, const BlendRule& rule) {
  Span s{ClipRect(dest, target.Width(), target.Height()), false};
  // Nothing is drawn when there is no source or it is empty, when the destination is empty or
  // wholly off the target, or when either side exceeds 2^30.
  s.empty = !rule.Source || rule.Source->Empty() || dest.Empty() || s.clip.Empty() ||
            int64_t{dest.Right} - dest.Left > kMaxDestSide ||
            int64_t{dest.Bottom} - dest.Top > kMaxDestSide;
  return s;
}

// The fastest kernel this build and processor support; without SSE2 at build time only the scalar
// kernel exists.
BlendLevel BestBlendLevel() {
#if defined(QV_BLEND_AVX2)
  if (HasAvx2()) return BlendLevel::Avx2;
#endif
#if defined(__SSE2__)
  return BlendLevel::Sse2;
#else
  return BlendLevel::Scalar;
#endif
}

std::atomic<BlendLevel>& ActiveLevel() {
  // Initialised once, on first use. Relaxed accesses suffice because the value only picks which
  // kernel runs.
  static std::atomic<BlendLevel> level{BestBlendLevel()};
  return level;
}

}  // namespace

const char* BlendLevelName(BlendLevel level) {
  switch (level) {
    case BlendLevel::Avx2: return "avx2";
    case BlendLevel::Sse2: return "sse2";
    case BlendLevel::Scalar: break;
  }
  return "scalar";
}

bool ForceBlendLevel(BlendLevel level) {
  // A level ordered above the best one available is refused, and the active level stays as it was.
  if (level > BestBlendLevel()) return false;
  ActiveLevel().store(level, std::memory_order_relaxed);
  return true;
}

void ResetBlendLevel() { ActiveLevel().store(BestBlendLevel(), std::memory_order_relaxed); }

void BlendSpan(uint32_t* dst, const uint32_t* src, const uint8_t* weights, int count,
               const BlendRule& rule) {
  [[maybe_unused]] const BlendLevel level = ActiveLevel().load(std::memory_order_relaxed);
#if defined(QV_BLEND_AVX2)
  // Example: 13 pixels at the AVX2 level go 8 through the AVX2 kernel, 4 through SSE2 and the last
  // 1 through the scalar tail.
  if (level == BlendLevel::Avx2 && count >= 8) {
    const int done = BlendSpanAvx2(dst, src, weights, count, rule);
    dst += done;
    src += done;
    if (weights) weights += done;
    count -= done;
  }
#endif
#if defined(__SSE2__)
  // At the AVX2 level, the SSE2 kernel takes whatever AVX2 left over, fewer than eight pixels.
  if (level >= BlendLevel::Sse2) return BlendSpanSse2(dst, src, weights, count, rule);
#endif
  BlendSpanScalar(dst, src, weights, count, rule);
}

void StretchBlend(Surface32& target, Rect dest, const BlendRule& rule) {
  const Span span = ClipDest(target, dest, rule);
  if (span.empty) return;
  const Surface32& src = *rule.Source;
  const int64_t sw = src.Width(), sh = src.Height();
  const int64_t dw = int64_t{dest.Right} - dest.Left, dh = int64_t{dest.Bottom} - dest.Top;
  const Rect c = span.clip;
  // Equal widths map each destination column to the source column at the same offset, so rows are
  // blended straight from the source. A mirrored weight plane needs its own column table, so it
  // always takes the gathering path.
  const bool direct = dw == sw && !(rule.WeightPlane && rule.PlaneMirrored);

  // Source column (and weight column) of every visible column, worked out
  // once per draw by exact stepping of (2i + 1) * sw / (2 * dw). The buffers
  // only grow, so steady drawing allocates nothing.
  thread_local std::vector<int32_t> cols, wcols;
  if (!direct) {
    const size_t cw = static_cast<size_t>(c.Width());
    if (cols.size() < cw) cols.resize(cw);
    if (wcols.size() < cw) wcols.resize(cw);
    const int64_t den = 2 * dw;
    const int64_t num0 = (2 * (int64_t{c.Left} - dest.Left) + 1) * sw;
    // Example: with sw 4, dw 8 and the visible part starting at dest.Left, den is 16, num0 is 4
    // and the step is 8. That gives columns 0, 0, 1, 1, 2, 2, 3, 3, each source column twice.
    int64_t sx = num0 / den, rem = num0 % den;
    const int64_t stepQ = (2 * sw) / den, stepR = (2 * sw) % den;
    for (size_t i = 0; i < cw; ++i) {
      cols[i] = static_cast<int32_t>(sx);
      // A mirrored weight plane is read at the column reflected across the source's width.
      wcols[i] = static_cast<int32_t>(rule.PlaneMirrored ? sw - 1 - sx : sx);
      sx += stepQ;
      rem += stepR;
      if (rem >= den) {
        rem -= den;
        ++sx;
      }
    }
  }

  // Gathered source pixels and weights for one chunk of a row.
  constexpr int kChunk = 256;
  // Pixels and weights are gathered into contiguous stack buffers so the span kernels can load
  // them as a run. Rows wider than 256 visible columns are done in several chunks.
  uint32_t pix[kChunk];
  uint8_t wts[kChunk];

  for (int y = c.Top; y < c.Bottom; ++y) {
    const int sy = NearestSource(int64_t{y} - dest.Top, sh, dh);
    const uint32_t* srow = src.Row(sy);
    // The weight plane holds sw bytes per source row.
    const uint8_t* wrow = rule.WeightPlane ? rule.WeightPlane + sy * sw : nullptr;
    uint32_t* drow = target.Row(y);
    if (direct) {
      const int64_t sx0 = int64_t{c.Left} - dest.Left;
      // sx0 is the visible start's offset in the destination, which in the direct case is also its
      // source column.
      BlendSpan(drow + c.Left, srow + sx0, wrow ? wrow + sx0 : nullptr, c.Width(), rule);
      continue;
    }
    for (int x0 = c.Left; x0 < c.Right; x0 += kChunk) {
      const int n = std::min(kChunk, c.Right - x0);
      const int32_t* col = cols.data() + (x0 - c.Left);
      for (int i = 0; i < n; ++i) pix[i] = srow[col[i]];
      if (wrow) {
        const int32_t* wcol = wcols.data() + (x0 - c.Left);
        for (int i = 0; i < n; ++i) wts[i] = wrow[wcol[i]];
      }
      BlendSpan(drow + x0, pix, wrow ? wts : nullptr, n, rule);
    }
  }
}

// Plain per-pixel form of StretchBlend. Both nearest-source indices are recomputed for every
// pixel, and each channel is divided by 255 directly, under the same clipping and keying rules.
void StretchBlendReference(Surface32& target, Rect dest, const BlendRule& rule) {
  const Span span = ClipDest(target, dest, rule);
  if (span.empty) return;
  const Surface32& src = *rule.Source;
  const int sw = src.Width(), sh = src.Height();
  for (int y = span.clip.Top; y < span.clip.Bottom; ++y)
    for (int x = span.clip.Left; x < span.clip.Right; ++x) {
      const int sx = NearestSource(x - dest.Left, sw, int64_t{dest.Right} - dest.Left);
      const int sy = NearestSource(y - dest.Top, sh, int64_t{dest.Bottom} - dest.Top);
      const uint32_t f = src.Pixel(sx, sy);
      if (rule.Keyed && f == rule.Key) continue;
      uint32_t m = rule.Master;
      if (rule.WeightPlane) {
        const int wx = rule.PlaneMirrored ? sw - 1 - sx : sx;
        m = rule.WeightPlane[static_cast<size_t>(sy) * sw + wx] * m / 255;
      }
      const uint32_t b = target.Pixel(x, y);
      // Alpha is the weight; the three colour channels are at shifts 0, 8 and 16.
      uint32_t out = m << 24;
      for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t fc = (f >> shift) & 0xFF, bc = (b >> shift) & 0xFF;
        out |= ((fc * m + bc * (255 - m)) / 255) << shift;
      }
      target.SetPixel(x, y, out);
    }
}

}  // namespace qv
