#pragma once
// A small seeded generator (xoshiro128**). Every owner (engine, each object's
// worker, weather, sound timetable) holds its own, so draws never race and a
// given seed always gives the same sequence.
#include <cstdint>

namespace qv {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // Uniform integer in [0, n); 0 when n <= 0.
  int32_t Random(int32_t n);
  // Uniform real in [0, 1).
  double RandomFloat();

 private:
  uint32_t s_[4];
};

}  // namespace qv
