#pragma once
// Small numeric helpers shared by the weather and clock effects.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/Round.h"

namespace qv {

// Round (ties to even) of a coordinate, first held within ±2^52 so that
// positions grown from extreme inputs convert without overflow and their
// differences still fit 64 bits. NaN gives 0.
inline int64_t RoundCoord(double v) { return RoundWithin(v, 0x1p52); }

// The low 8 bits of Round(v): how an alpha value is kept.
inline int64_t AlphaByte(double v) { return RoundCoord(v) & 0xFF; }

// Sine and cosine of an angle in degrees, exact where the value is 0, ±1/2
// or ±1 (so that 90 degrees gives a cosine of exactly 0, and a rounding tie
// such as 51 × sin 30° is a true tie).
inline double CosDeg(double deg) {
  double r = std::fmod(deg, 360.0);
  if (r < 0) r += 360.0;
  if (r == 0) return 1;
  if (r == 90 || r == 270) return 0;
  if (r == 180) return -1;
  if (r == 60 || r == 300) return 0.5;
  if (r == 120 || r == 240) return -0.5;
  return std::cos(r * (std::numbers::pi / 180.0));
}
inline double SinDeg(double deg) { return CosDeg(90.0 - deg); }

}  // namespace qv
