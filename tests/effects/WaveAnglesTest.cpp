// The wave angle kernels, at every level this processor has, against the
// plain rule |Round(x * Freq / 2 * (H - y / 2) / H + Phase) mod 360|, column
// by column, over whole rows: exact ties (row 0 halves odd multiples of
// Freq), values just beside them, both directions and tails shorter than one
// vector.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "effects/WaveDispatch.h"
#include "platform/RandomSource.h"
#include "platform/Round.h"
#include "support/WaveLevels.h"
#include "support/Env.h"

namespace qv::test {
namespace {

int PlainAngle(double freq, int y, int height, int64_t phase, int x) {
  const double h = height;
  const int64_t t = Round(x * freq / 2 * (h - y / 2.0) / h + double(phase));
  return static_cast<int>(std::llabs(t % 360));
}

// The angles of row y by the forced level's kernels.
void LevelAngles(double freq, int y, int height, int64_t phase, int first, int step, int n,
                 int32_t* out) {
  const PixelWaveRow wave{freq, height - y / 2.0, static_cast<double>(height),
                          static_cast<double>(phase), 0, 360, nullptr};
  WaveAngles(wave, first, step, n, out, ActiveWaveLevel());
}

class WaveAnglesTest : public AtEveryWaveLevel {};
QV_AT_EVERY_WAVE_LEVEL(WaveAnglesTest);

struct AngleCase {
  double Freq;
  int Height;
  int64_t Phase;
  int First, Step, Count;
};

TEST_P(WaveAnglesTest, MatchesPlainRuleOnEveryColumn) {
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
  for (const AngleCase& c : cases) {
    got.assign(c.Count, -1);
    for (int y = 0; y < c.Height; y += (c.Height > 64 ? 7 : 1)) {
      LevelAngles(c.Freq, y, c.Height, c.Phase, c.First, c.Step, c.Count, got.data());
      for (int k = 0; k < c.Count; ++k) {
        const int x = c.First + k * c.Step;
        ASSERT_EQ(got[k], PlainAngle(c.Freq, y, c.Height, c.Phase, x))
            << "freq " << c.Freq << " height " << c.Height << " row " << y << " column " << x;
      }
    }
  }
}

TEST_P(WaveAnglesTest, RandomRowsMatchPlainRule) {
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
    LevelAngles(freq, y, height, phase, first, step, n, got.data());
    for (int k = 0; k < n; ++k)
      ASSERT_EQ(got[k], PlainAngle(freq, y, height, phase, first + k * step))
          << "trial " << trial << " column " << first + k * step;
  }
}

// QV_WAVE_LEVEL lowers the level for the whole process; a name above what
// the processor has, or no level's name, leaves the highest supported one.
// Each case runs in a fresh process that reads the variable at its start.
TEST(WaveLevelTest, EnvironmentVariableLowersTheLevel) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  WaveLevel highest = WaveLevel::Scalar;
  for (WaveLevel l : {WaveLevel::Sse2, WaveLevel::Avx2, WaveLevel::Avx512})
    if (WaveLevelSupported(l)) highest = l;
  struct Case {
    const char* value;
    WaveLevel expected;
  };
  const Case cases[] = {
      {"scalar", WaveLevel::Scalar},
      {"sse2", WaveLevelSupported(WaveLevel::Sse2) ? WaveLevel::Sse2 : highest},
      {"avx2", WaveLevelSupported(WaveLevel::Avx2) ? WaveLevel::Avx2 : highest},
      {"avx512", highest},
      {"AVX2", highest},
      {"", highest},
  };
  for (const Case& c : cases) {
    qv::test::SetEnv("QV_WAVE_LEVEL", c.value);
    EXPECT_EXIT(
        {
          std::fprintf(stderr, "level %s\n", WaveLevelName(ActiveWaveLevel()));
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), std::string("level ") + WaveLevelName(c.expected) + "\n")
        << "QV_WAVE_LEVEL=" << c.value;
  }
  qv::test::UnsetEnv("QV_WAVE_LEVEL");
}

}  // namespace
}  // namespace qv::test
