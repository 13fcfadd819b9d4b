/*
 * Seeds a four-word state from a 64-bit seed with two SplitMix steps, each filling two words.
 * NextU32 advances that state; Random and RandomFloat both derive from it.
 */
#include "platform/RandomSource.h"

namespace qv {

static uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void RandomSource::Seed(uint64_t seed) {
  uint64_t x = seed;
  for (int i = 0; i < 4; i += 2) {
    const uint64_t v = SplitMix(x);
    s_[i] = static_cast<uint32_t>(v);
    s_[i + 1] = static_cast<uint32_t>(v >> 32);
  }
  // An all-zero state would yield zero forever, so one word is forced to 1.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

static inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t RandomSource::NextU32() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int32_t RandomSource::Random(int32_t n) {
  if (n <= 0) return 0;
  // Multiply-and-shift maps a 32-bit draw into [0, n) without division; for example, a draw of
  // 2^31 with n = 10 gives 5.
  return static_cast<int32_t>((static_cast<uint64_t>(NextU32()) * static_cast<uint32_t>(n)) >> 32);
}

// Scales by 2^-32, so even the largest draw stays below 1.
double RandomSource::RandomFloat() { return NextU32() * (1.0 / 4294967296.0); }

}  // namespace qv
