#pragma once
// Every conversion from a real number to an integer rounds to the nearest
// integer, ties to the even one (the default floating-point rounding mode).
#include <cmath>
#include <cstdint>

namespace qv {

inline int64_t Round(double v) { return static_cast<int64_t>(std::nearbyint(v)); }
inline int32_t Round32(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace qv
