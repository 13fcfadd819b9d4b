#pragma once
// Runs a test once for each wave kernel level, the level forced for its
// duration; levels this processor lacks are skipped. Use
//   class MyTest : public AtEveryWaveLevel {};
//   TEST_P(MyTest, ...) { ... }
//   QV_AT_EVERY_WAVE_LEVEL(MyTest);
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "effects/WaveDispatch.h"

namespace qv {
inline void PrintTo(WaveLevel level, std::ostream* os) { *os << WaveLevelName(level); }
}  // namespace qv

namespace qv::test {

class AtEveryWaveLevel : public ::testing::TestWithParam<WaveLevel> {
 protected:
  void SetUp() override {
    if (!ForceWaveLevel(GetParam()))
      GTEST_SKIP() << "this processor lacks " << WaveLevelName(GetParam());
  }
  void TearDown() override { ResetWaveLevel(); }
};

inline std::string WaveLevelTestName(const ::testing::TestParamInfo<WaveLevel>& info) {
  return WaveLevelName(info.param);
}

#define QV_AT_EVERY_WAVE_LEVEL(Suite)                                                            \
  INSTANTIATE_TEST_SUITE_P(Levels, Suite,                                                        \
                           ::testing::Values(::qv::WaveLevel::Avx512, ::qv::WaveLevel::Avx2,     \
                                             ::qv::WaveLevel::Sse2, ::qv::WaveLevel::Scalar),    \
                           ::qv::test::WaveLevelTestName)

}  // namespace qv::test
