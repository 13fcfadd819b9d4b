#pragma once
// Every conversion from a real number to an integer rounds to the nearest
// integer, ties to the even one (the default floating-point rounding mode).
// The saturating forms hold the value within a range first; NaN gives 0.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace qv {

// For values known to fit 64 bits.
inline int64_t Round(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

// Round(v) with v first held within ±limit (at most 2^62).
inline int64_t RoundWithin(double v, double limit) {
  if (std::isnan(v)) return 0;
  return Round(std::clamp(v, -limit, limit));
}

// Round(v) held within the 32-bit range.
inline int32_t RoundToInt32(double v) {
  if (std::isnan(v)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(Round(std::clamp(v, lo, hi)));
}

// A 64-bit value held within the 32-bit range.
inline int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace qv
