#pragma once
// How far apart two 32-bit ARGB colours are: the largest difference of red,
// green and blue (alpha is not compared).
#include <cstdint>
#include <cstdlib>

namespace qv {

inline int RgbDistance(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift : {16, 8, 0}) {
    const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    most = d > most ? d : most;
  }
  return most;
}

inline bool RgbClose(uint32_t a, uint32_t b, int tolerance) { return RgbDistance(a, b) <= tolerance; }

}  // namespace qv
