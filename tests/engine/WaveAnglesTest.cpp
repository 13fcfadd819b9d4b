// The vectorised angle pass against the plain rule
// |Round(x * Freq / 2 * (H - y / 2) / H + Phase) mod 360|, column by column,
// over whole rows: exact ties (row 0 halves odd multiples of Freq), values
// just beside them, both directions and tails shorter than one vector.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/RandomSource.h"
#include "platform/Round.h"

namespace qv::test {
namespace {

int PlainAngle(double freq, int y, int height, int64_t phase, int x) {
  const double h = height;
  const int64_t t = Round(x * freq / 2 * (h - y / 2.0) / h + double(phase));
  return static_cast<int>(std::llabs(t % 360));
}

struct AngleCase {
  double Freq;
  int Height;
  int64_t Phase;
  int First, Step, Count;
};

TEST(WaveAnglesTest, FastPassMatchesPlainRuleOnEveryColumn) {
  const AngleCase cases[] = {
      {17.0, 2160, 0, 0, 1, 3840},       // 4K frame: ties on row 0
      {17.0, 2160, -123457, 3839, -1, 3840},  // counted from the right edge
      {1.0, 7, 5, 0, 1, 37},             // tiny height: many exact quarters
      {-23.0, 1080, 999, 5, 1, 1913},    // negative frequency, odd tail
      {0.2 * 17, 600, 1 << 20, 0, 1, 800},  // perspective-like fraction, large phase
      {45.0, 1024, -7, 1000, -1, 1001},  // power-of-two height: exact halves
      {3.0, 3, 0, 0, 1, 11},
      {-59.0, 49, 0, 0, 1, 400},  // 1 / 49 is inexact: multiplying by it misses ties
  };
  std::vector<int32_t> got;
  for (const int lanes : {8, 4, 2}) {
    for (const AngleCase& c : cases) {
      got.assign(c.Count, -1);
      for (int y = 0; y < c.Height; y += (c.Height > 64 ? 7 : 1)) {
        Access::WaveAngles(c.Freq, y, c.Height, c.Phase, c.First, c.Step, c.Count, got.data(),
                           lanes);
        for (int k = 0; k < c.Count; ++k) {
          const int x = c.First + k * c.Step;
          ASSERT_EQ(got[k], PlainAngle(c.Freq, y, c.Height, c.Phase, x))
              << lanes << " lanes, freq " << c.Freq << " height " << c.Height << " row " << y
              << " column " << x;
        }
      }
    }
  }
}

TEST(WaveAnglesTest, RandomRowsMatchPlainRule) {
  RandomSource rnd(7);
  std::vector<int32_t> got(2000);
  for (int trial = 0; trial < 400; ++trial) {
    const int height = 1 + rnd.Random(3000);
    const double freq = (rnd.Random(2001) - 1000) / 37.0;
    const int64_t phase = rnd.Random(200001) - 100000;
    const int n = rnd.Random(2000);
    const int y = rnd.Random(height);
    const int step = rnd.Random(2) ? 1 : -1;
    const int first = step > 0 ? rnd.Random(100) : n + rnd.Random(100);
    for (const int lanes : {8, 4, 2}) {
      Access::WaveAngles(freq, y, height, phase, first, step, n, got.data(), lanes);
      for (int k = 0; k < n; ++k)
        ASSERT_EQ(got[k], PlainAngle(freq, y, height, phase, first + k * step))
            << lanes << " lanes, trial " << trial << " column " << first + k * step;
    }
  }
}

}  // namespace
}  // namespace qv::test
