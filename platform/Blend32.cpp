#include "platform/Blend32.h"

#include <algorithm>
#include <cstdlib>

namespace qv {

void BlendHLine(Surface32& s, int64_t x0, int64_t x1, int64_t y, uint32_t color) {
  if (y < 0 || y >= s.Height() || (color >> 24) == 0) return;
  if (x0 > x1) std::swap(x0, x1);
  x0 = std::max<int64_t>(x0, 0);
  x1 = std::min<int64_t>(x1, s.Width() - 1);
  uint32_t* row = s.Row(static_cast<int>(y));
  for (int64_t x = x0; x <= x1; ++x) row[x] = BlendOver(color, row[x]);
}

namespace {

// Products of 64-bit coordinates need 128 bits (a GCC/Clang extension).
__extension__ using i128 = __int128;

int64_t CeilDiv(i128 a, i128 d) {  // d > 0
  return static_cast<int64_t>(a >= 0 ? (a + d - 1) / d : -((-a) / d));
}

// Range [lo, hi] of step indexes i whose coordinate start + sign × i lies in
// [0, limit).
void AxisRange(int64_t start, int sign, int64_t limit, int64_t& lo, int64_t& hi) {
  if (sign > 0) {
    lo = -start;
    hi = limit - 1 - start;
  } else {
    lo = start - (limit - 1);
    hi = start;
  }
}

}  // namespace

void BlendLine(Surface32& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t color) {
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const int64_t n = std::max(std::abs(dx), std::abs(dy));
  if (n == 0 || s.Empty() || (color >> 24) == 0) return;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const int64_t ma0 = xMajor ? x0 : y0, mi0 = xMajor ? y0 : x0;
  const int64_t dMinor = xMajor ? dy : dx;
  const int sMajor = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const int sMinor = dMinor > 0 ? 1 : (dMinor < 0 ? -1 : 0);
  const int64_t am = std::abs(dMinor);
  const int64_t majorLimit = xMajor ? s.Width() : s.Height();
  const int64_t minorLimit = xMajor ? s.Height() : s.Width();

  // Step i paints major ma0 + sMajor × i and minor mi0 + sMinor × q(i),
  // q(i) = floor((2 i am + n) / 2n). Find the steps that land inside.
  int64_t lo = 0, hi = n - 1, a, b;
  AxisRange(ma0, sMajor, majorLimit, a, b);
  lo = std::max(lo, a);
  hi = std::min(hi, b);
  if (sMinor == 0) {
    if (mi0 < 0 || mi0 >= minorLimit) return;
  } else {
    int64_t qlo, qhi;
    AxisRange(mi0, sMinor, minorLimit, qlo, qhi);
    qlo = std::max<int64_t>(qlo, 0);
    if (qhi < qlo) return;
    // q(i) >= qlo  <=>  2 i am >= 2n qlo - n;  q(i) <= qhi  <=>  2 i am < 2n (qhi + 1) - n.
    const i128 twoN = static_cast<i128>(2) * n, twoAm = static_cast<i128>(2) * am;
    lo = std::max(lo, CeilDiv(twoN * qlo - n, twoAm));
    hi = std::min(hi, CeilDiv(twoN * (static_cast<i128>(qhi) + 1) - n, twoAm) - 1);
  }
  if (lo > hi) return;

  const int64_t twoN = 2 * n, twoAm = 2 * am;
  const i128 num = static_cast<i128>(twoAm) * lo + n;
  int64_t q = static_cast<int64_t>(num / twoN);
  int64_t r = static_cast<int64_t>(num % twoN);
  for (int64_t i = lo; i <= hi; ++i) {
    const int64_t major = ma0 + sMajor * i, minor = mi0 + sMinor * q;
    const int x = static_cast<int>(xMajor ? major : minor);
    const int y = static_cast<int>(xMajor ? minor : major);
    uint32_t* p = s.Row(y) + x;
    *p = BlendOver(color, *p);
    r += twoAm;
    if (r >= twoN) {
      r -= twoN;
      ++q;
    }
  }
}

}  // namespace qv
