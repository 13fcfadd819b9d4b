#pragma once
// One row of the along-the-row waves (modes 2..5): the rule that gives each
// column its cosine-table angle and vertical shift, shared by the engine and
// the vector kernels that compute many columns at once.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Round.h"

namespace qv {

// Round to nearest, ties to even, like platform Round but inline: adding and
// taking away 1.5 * 2^52 leaves the nearest integer for |v| < 2^51 under the
// default rounding mode. Beyond that the value saturates at +-2^62.
inline int64_t RoundEven(double v) {
  constexpr double kMagic = 6755399441055744.0;  // 1.5 * 2^52
  if (std::fabs(v) < 2251799813685248.0)         // 2^51
    return static_cast<int64_t>((v + kMagic) - kMagic);
  return RoundWithin(v, 0x1p62);
}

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

// Whether the vector kernels may take a run of n columns from first:
// Period 360 and every angle within +-2^30, so that the rounded angle, its
// quotient by 360 and the remainder are exact.
inline bool VectorAngles(const PixelWaveRow& wave, int first, int n) {
  const double bound = std::fabs(wave.Freq) * 0.5 * (std::fabs(double(first)) + n + 1) +
                       std::fabs(wave.Phase) + 2;
  return wave.Period == 360 && bound < 0x1p30;
}

}  // namespace qv
