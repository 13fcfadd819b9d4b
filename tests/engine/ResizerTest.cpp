// Scene scaling: the proportional fit, the wave record rescaling, the
// fixed-point bilinear background and the nearest-neighbour mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "EngineTestSupport.h"
#include "engine/uResizer.h"

namespace qv::test {
namespace {

struct FitCase {
  int W0, H0, Width, Height;
  bool Proportional;
  int ExpectW, ExpectH;
};

TEST(ResizerTest, FitsTheTarget) {
  const FitCase cases[] = {
      // 600 x 1280 div 1024 = 750 < 800: NH = Round(1280 / (4 / 3)) = 960.
      {800, 600, 1280, 1024, true, 1280, 960},
      // 600 x 1024 div 768 = 800, not below 800: NW = Round(768 x 4 / 3) = 1024.
      {800, 600, 1024, 768, true, 1024, 768},
      {800, 600, 1280, 1024, false, 1280, 1024},
      // Taller than the target: full height, width from the ratio.
      {600, 800, 1280, 1024, true, 768, 1024},
      // 3 x 2 into 5 x 5: NH = Round(5 / 1.5) = Round(3.33) = 3.
      {3, 2, 5, 5, true, 5, 3},
      // 2 x 1 into 5 x 9: NH = Round(2.5) = 2 (ties to even).
      {2, 1, 5, 9, true, 5, 2},
      // A thin picture never rounds to nothing.
      {1000, 1, 100, 100, true, 100, 1},
      // Empty background or zero target: nothing changes.
      {0, 0, 1280, 1024, true, 0, 0},
      {800, 600, 0, 1024, true, 800, 600},
      {800, 600, 1280, 0, false, 800, 600},
  };
  for (const FitCase& c : cases) {
    const SceneSize got = FitScene(c.Proportional, c.W0, c.H0, c.Width, c.Height);
    EXPECT_EQ(got.Width, c.ExpectW) << c.W0 << "x" << c.H0 << " -> " << c.Width << "x" << c.Height;
    EXPECT_EQ(got.Height, c.ExpectH) << c.W0 << "x" << c.H0 << " -> " << c.Width << "x" << c.Height;
  }
}

struct WaveScaleCase {
  int W0, H0, Width, Height;
  int32_t Amplitude, Jitter;
  int32_t ExpectAmplitude, ExpectJitter;
};

// Amplitude follows the width ratio, Jitter the height ratio, each rounded
// to nearest with ties to even.
TEST(ResizerTest, RescalesAmplitudeByWidthAndJitterByHeight) {
  const WaveScaleCase cases[] = {
      {800, 600, 1280, 1024, 6, 5, 10, 9},  // 9.6 -> 10, 8.53 -> 9
      {800, 600, 1200, 600, 5, 5, 8, 5},    // 7.5 -> 8
      {800, 600, 2000, 600, 5, 0, 12, 0},   // 12.5 -> 12
      {800, 600, 400, 300, 3, 3, 2, 2},     // 1.5 -> 2, 1.5 -> 2
      {800, 600, 400, 300, 5, 1, 2, 0},     // 2.5 -> 2, 0.5 -> 0
      {800, 600, 800, 600, -6, -3, -6, -3},
  };
  for (const WaveScaleCase& c : cases) {
    TProject project;
    project.Background.SetSize(c.W0, c.H0);
    project.Mask.SetSize(c.W0, c.H0);
    project.OrigWidth = c.W0;
    project.OrigHeight = c.H0;
    project.WeatherParam = TWeatherParam{1, 300, 4, 6, 0, 9};
    for (TWaveParam& p : project.WaveParams) {
      p = TWaveParam{};
      p.Amplitude = c.Amplitude;
      p.Jitter = c.Jitter;
    }
    ResizeScene(false, project, c.Width, c.Height);
    EXPECT_EQ(project.Background.Width(), c.Width);
    EXPECT_EQ(project.Background.Height(), c.Height);
    EXPECT_EQ(project.Mask.Width(), c.Width);
    EXPECT_EQ(project.Mask.Height(), c.Height);
    for (const TWaveParam& p : project.WaveParams) {
      EXPECT_EQ(p.Amplitude, c.ExpectAmplitude) << c.Width << "x" << c.Height;
      EXPECT_EQ(p.Jitter, c.ExpectJitter) << c.Width << "x" << c.Height;
      EXPECT_EQ(p.Frequency, 17);
      EXPECT_EQ(p.Period, 360);
    }
    EXPECT_EQ(project.OrigWidth, c.W0);
    EXPECT_EQ(project.OrigHeight, c.H0);
    EXPECT_EQ(project.WeatherParam, (TWeatherParam{1, 300, 4, 6, 0, 9}));
  }
}

// 2 x 2 to 4 x 3: columns sample at 0, 1/4, 1/2, 3/4 of the way between the
// two source columns (8192ths of 32768), rows at 0, 1/3, 2/3 (10922 and
// 21845 of 32768). Each channel is the weighted mean of the four pixels,
// rounded to nearest; the alpha byte becomes 0xFF.
TEST(ResizerTest, BilinearUsesFifteenBitPositions) {
  Surface32 src(2, 2);
  src.SetPixel(0, 0, 0x00000000);
  src.SetPixel(1, 0, 0x00FF4010);  // red 255, green 64, blue 16
  src.SetPixel(0, 1, 0x00008020);  // green 128, blue 32
  src.SetPixel(1, 1, 0x00FFFFFF);
  Surface32 out;
  ResampleBilinear(src, out, 4, 3);
  ASSERT_EQ(out.Width(), 4);
  ASSERT_EQ(out.Height(), 3);
  const int64_t fxs[] = {0, 8192, 16384, 24576};
  const int64_t fys[] = {0, 10922, 21845};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const int64_t fx = fxs[x], fy = fys[y], gx = 32768 - fx, gy = 32768 - fy;
      uint32_t want = 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        auto c = [&](int sx, int sy) { return int64_t((src.Pixel(sx, sy) >> shift) & 0xFF); };
        const int64_t sum =
            c(0, 0) * gx * gy + c(1, 0) * fx * gy + c(0, 1) * gx * fy + c(1, 1) * fx * fy;
        want |= uint32_t((sum + (int64_t(1) << 29)) >> 30) << shift;
      }
      EXPECT_EQ(out.Pixel(x, y), want) << x << "," << y;
    }
  // Spot values worked by hand: (1, 0) is a quarter of the way to 0xFF4010.
  EXPECT_EQ(out.Pixel(1, 0), 0xFF401004u);
  EXPECT_EQ(out.Pixel(2, 0), 0xFF802008u);
}

// Every pixel of a scaled picture, up, down and each way in one direction,
// against the weighted mean of its four source pixels worked out per pixel.
TEST(ResizerTest, BilinearMatchesThePerPixelSumAtEverySize) {
  Surface32 src;
  PatternBackground(src, 37, 23);
  const struct {
    int w, h;
  } sizes[] = {{150, 91}, {12, 7}, {80, 11}, {9, 60}, {37, 70}, {100, 23}, {1, 1}, {38, 24}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.w << " x " << size.h);
    Surface32 out;
    ResampleBilinear(src, out, size.w, size.h);
    ASSERT_EQ(out.Width(), size.w);
    ASSERT_EQ(out.Height(), size.h);
    for (int y = 0; y < size.h; ++y)
      for (int x = 0; x < size.w; ++x) {
        const int64_t px = int64_t(x) * (src.Width() - 1) * 32768 / size.w;
        const int64_t py = int64_t(y) * (src.Height() - 1) * 32768 / size.h;
        const int x0 = int(px >> 15), y0 = int(py >> 15);
        const int x1 = std::min(x0 + 1, src.Width() - 1), y1 = std::min(y0 + 1, src.Height() - 1);
        const int64_t fx = px & 32767, fy = py & 32767, gx = 32768 - fx, gy = 32768 - fy;
        uint32_t want = 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
          auto c = [&](int sx, int sy) { return int64_t((src.Pixel(sx, sy) >> shift) & 0xFF); };
          const int64_t sum = c(x0, y0) * gx * gy + c(x1, y0) * fx * gy + c(x0, y1) * gx * fy +
                              c(x1, y1) * fx * fy;
          want |= uint32_t((sum + (int64_t(1) << 29)) >> 30) << shift;
        }
        ASSERT_EQ(out.Pixel(x, y), want) << x << "," << y;
      }
  }
}

TEST(ResizerTest, SameSizeIsCopiedUnchangedAndThinSourcesWork) {
  Surface32 src;
  PatternBackground(src, 7, 5);
  src.SetPixel(3, 3, 0x12345678);
  Surface32 out;
  ResampleBilinear(src, out, 7, 5);
  EXPECT_EQ(out, src);

  // One pixel high or wide: no row or column below or beside to blend with.
  Surface32 row(3, 1, 0xFF102030);
  ResampleBilinear(row, out, 9, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) ASSERT_EQ(out.Pixel(x, y), 0xFF102030u);
  Surface32 column(1, 3, 0xFF405060);
  ResampleBilinear(column, out, 2, 7);
  EXPECT_EQ(out.Pixel(1, 6), 0xFF405060u);
}

// Up and down, the scaled mask holds only values the source held, and every
// region of a large enough block survives.
TEST(ResizerTest, NearestMaskKeepsOnlyItsColours) {
  Surface32 mask(37, 23, 0x00FFFFFF);
  for (int k = 1; k <= 6; ++k) PaintMask(mask, (k - 1) * 6, 3, (k - 1) * 6 + 5, 20, k);
  mask.SetPixel(36, 22, 0x00123456);
  const std::set<uint32_t> allowed = {0x00FFFFFF, 0x00123456, MaskColors[1], MaskColors[2],
                                      MaskColors[3], MaskColors[4], MaskColors[5], MaskColors[6]};
  for (auto [w, h] : {std::pair{100, 61}, {19, 11}, {37, 23}, {1, 1}, {74, 23}}) {
    Surface32 out;
    ResampleNearest(mask, out, w, h);
    ASSERT_EQ(out.Width(), w);
    ASSERT_EQ(out.Height(), h);
    std::set<uint32_t> seen;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        ASSERT_TRUE(allowed.count(out.Pixel(x, y))) << w << "x" << h << " at " << x << "," << y;
        seen.insert(out.Pixel(x, y));
      }
    if (w >= 37) {
      EXPECT_GE(seen.size(), 7u) << w << "x" << h;
    }
  }
  Surface32 same;
  ResampleNearest(mask, same, 37, 23);
  EXPECT_EQ(same, mask);
}

// Background and mask reach the same size even when they started apart;
// an empty background or a zero target leaves the project as it was.
TEST(ResizerTest, ResizeSceneScalesBothPicturesOrSkips) {
  TProject project;
  PatternBackground(project.Background, 40, 30);
  project.Mask.SetSize(20, 15, MaskColors[3]);
  ResizeScene(true, project, 100, 100);
  EXPECT_EQ(project.Background.Width(), 100);
  EXPECT_EQ(project.Background.Height(), 75);
  EXPECT_EQ(project.Mask.Width(), 100);
  EXPECT_EQ(project.Mask.Height(), 75);
  EXPECT_EQ(project.Mask.Pixel(99, 74), MaskColors[3]);

  const Surface32 before = project.Background;
  for (auto [w, h] : {std::pair{0, 100}, {100, 0}, {-5, 50}}) {
    project.WaveParams[0].Amplitude = 6;
    ResizeScene(false, project, w, h);
    EXPECT_EQ(project.Background, before);
    EXPECT_EQ(project.WaveParams[0].Amplitude, 6);
  }
  TProject empty;
  empty.WaveParams[0].Amplitude = 6;
  ResizeScene(true, empty, 1280, 1024);
  EXPECT_TRUE(empty.Background.Empty());
  EXPECT_EQ(empty.WaveParams[0].Amplitude, 6);
}

}  // namespace
}  // namespace qv::test
