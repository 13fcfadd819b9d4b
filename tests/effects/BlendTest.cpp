// Source-over blending, clipped runs and one-pixel lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/Blend32.h"
#include "platform/RandomSource.h"

namespace qv {
namespace {

// Scalar reference: each channel (c a + d (255 - a)) / 255 rounded; the
// source alpha channel counts as 255.
uint32_t ReferenceBlend(uint32_t color, uint32_t dst) {
  // Only the source alpha sets the weights; the destination alpha is blended like any other
  // channel.
  const int a = color >> 24;
  auto mix = [&](int c, int d) {
    // 255 is odd, so the quotient is never exactly a half and std::lround never meets a tie.
    return static_cast<uint32_t>(std::lround((c * a + d * (255 - a)) / 255.0));
  };
  // Result alpha mixes 255 with the destination alpha: a = 128 over alpha 0 gives round(128 × 255
  // / 255) = 128.
  const uint32_t ca = mix(255, dst >> 24);
  const uint32_t cr = mix((color >> 16) & 0xFF, (dst >> 16) & 0xFF);
  const uint32_t cg = mix((color >> 8) & 0xFF, (dst >> 8) & 0xFF);
  const uint32_t cb = mix(color & 0xFF, dst & 0xFF);
  return (ca << 24) | (cr << 16) | (cg << 8) | cb;
}

TEST(BlendOver, MatchesScalarReferenceForEveryAlpha) {
  RandomSource rng(7);
  // All 256 source alphas with 200 random pairs each; seed 7 makes any failure repeat.
  for (uint32_t a = 0; a <= 255; ++a) {
    for (int k = 0; k < 200; ++k) {
      const uint32_t color = (a << 24) | (rng.NextU32() & 0xFFFFFF);
      const uint32_t dst = rng.NextU32();
      // ASSERT stops at the first mismatch and prints both inputs in hex.
      ASSERT_EQ(BlendOver(color, dst), ReferenceBlend(color, dst))
          << std::hex << "color " << color << " dst " << dst;
    }
  }
  // Extremes of every channel.
  for (uint32_t a : {1u, 127u, 128u, 254u})
    for (uint32_t c : {0x000000u, 0xFFFFFFu})
      for (uint32_t d : {0x00000000u, 0xFFFFFFFFu, 0xFF000000u, 0x00FFFFFFu})
        EXPECT_EQ(BlendOver((a << 24) | c, d), ReferenceBlend((a << 24) | c, d));
}

TEST(BlendOver, ZeroAlphaKeepsAndFullAlphaReplaces) {
  // Alpha 0 returns the destination unchanged and alpha 255 returns the colour itself, with no
  // rounding drift at either end.
  EXPECT_EQ(BlendOver(0x00FFFFFF, 0x12345678), 0x12345678u);
  EXPECT_EQ(BlendOver(0xFF102030, 0x12345678), 0xFF102030u);
}

TEST(WithAlpha, KeepsTheLowEightBitsOfTheAlpha) {
  EXPECT_EQ(WithAlpha(0xFFFFFF, 300), 0x2CFFFFFFu);  // 300 = 0x12C
  // -1 keeps its low eight bits, 0xFF, so the result is opaque.
  EXPECT_EQ(WithAlpha(0x123456, -1), 0xFF123456u);
  EXPECT_EQ(WithAlpha(0xAB123456, 180), 0xB4123456u);  // only the RGB of the colour
}

TEST(BlendHLine, PaintsBothEndsAndClips) {
  Surface32 s(10, 3, 0xFF000000);
  // Row 1 gets x 0..7: the ends are swapped, the left part is clipped at 0 and the right end is
  // painted.
  BlendHLine(s, 7, -5, 1, 0xFFFFFFFF);  // reversed ends, left part outside
  // A right end far beyond int range clips to column 9, so row 2 gets x 8..9.
  BlendHLine(s, 8, 1000000000000ll, 2, 0xFFFFFFFF);
  BlendHLine(s, 0, 9, -1, 0xFFFFFFFF);  // row outside: nothing
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(s.Pixel(x, 0), 0xFF000000u);
    EXPECT_EQ(s.Pixel(x, 1), x <= 7 ? 0xFFFFFFFFu : 0xFF000000u) << x;
    EXPECT_EQ(s.Pixel(x, 2), x >= 8 ? 0xFFFFFFFFu : 0xFF000000u) << x;
  }
}

struct Painted {
  std::vector<std::pair<int, int>> pts;
};

// Collects every non-zero pixel row by row.
Painted PaintedPixels(const Surface32& s) {
  Painted p;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.Pixel(x, y) != 0) p.pts.push_back({x, y});
  return p;
}

struct LineCase {
  int x0, y0, x1, y1;
};

// Lines inside a surface: one pixel per step along the longer axis, start
// painted, end not, every pixel within half a pixel of the ideal line.
TEST(BlendLine, PaintsStartNotEndOnePixelPerStep) {
  // Both directions on each axis, diagonals, shallow and steep slopes, and lines of a single step.
  const LineCase cases[] = {
      {2, 5, 20, 5},  {20, 5, 2, 5},   {5, 2, 5, 25},  {5, 25, 5, 2},  {3, 3, 19, 19},
      {19, 3, 3, 19}, {2, 10, 27, 17}, {27, 17, 2, 4}, {10, 1, 14, 28}, {14, 28, 9, 1},
      {6, 6, 7, 6},   {6, 6, 6, 7},    {6, 6, 7, 8},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
    Surface32 s(30, 30, 0);
    BlendLine(s, c.x0, c.y0, c.x1, c.y1, 0xFFFFFFFF);
    const int dx = c.x1 - c.x0, dy = c.y1 - c.y0;
    // Steps along the longer axis: (2,10) to (27,17) has dx 25 and dy 7, so 25 pixels.
    const int n = std::max(std::abs(dx), std::abs(dy));
    const Painted p = PaintedPixels(s);
    EXPECT_EQ(static_cast<int>(p.pts.size()), n);
    EXPECT_NE(s.Pixel(c.x0, c.y0), 0u);
    EXPECT_EQ(s.Pixel(c.x1, c.y1), 0u);
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    std::vector<int> perStep(n, 0);
    for (auto [x, y] : p.pts) {
      // The distance from the start along the major axis indexes the step; each step must hold
      // exactly one pixel.
      const int step = xMajor ? std::abs(x - c.x0) : std::abs(y - c.y0);
      ASSERT_LT(step, n);
      ++perStep[step];
      const double t = static_cast<double>(step) / n;
      const double ideal = xMajor ? c.y0 + t * dy : c.x0 + t * dx;
      EXPECT_LE(std::fabs((xMajor ? y : x) - ideal), 0.5 + 1e-9);
    }
    for (int k = 0; k < n; ++k) EXPECT_EQ(perStep[k], 1) << "step " << k;
  }
}

TEST(BlendLine, FromAPointToItselfPaintsNothing) {
  Surface32 s(8, 8, 0);
  BlendLine(s, 3, 3, 3, 3, 0xFFFFFFFF);
  EXPECT_TRUE(PaintedPixels(s).pts.empty());
}

// A clipped line paints exactly the pixels the same line paints inside a
// larger surface that holds it whole.
TEST(BlendLine, ClippingMatchesTheUnclippedLine) {
  // Ends fall across the 40 x 30 surface and up to 200 pixels around it, so lines cross it, clip
  // at one end or miss it.
  RandomSource rng(11);
  const int W = 40, H = 30, pad = 200;
  Surface32 small(W, H), big(W + 2 * pad, H + 2 * pad);
  for (int k = 0; k < 800; ++k) {
    const int x0 = rng.Random(2 * pad + W) - pad, y0 = rng.Random(2 * pad + H) - pad;
    const int x1 = rng.Random(2 * pad + W) - pad, y1 = rng.Random(2 * pad + H) - pad;
    small.Fill(0);
    big.Fill(0);
    BlendLine(small, x0, y0, x1, y1, 0xFFFFFFFF);
    // Shifted by pad, the same line lies wholly inside big, so big shows the unclipped pixels.
    BlendLine(big, x0 + pad, y0 + pad, x1 + pad, y1 + pad, 0xFFFFFFFF);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        ASSERT_EQ(small.Pixel(x, y), big.Pixel(x + pad, y + pad))
            << x0 << "," << y0 << " -> " << x1 << "," << y1 << " at " << x << "," << y;
  }
}

// Far-off ends are clipped by arithmetic, not by walking the whole line.
TEST(BlendLine, FarOffEndsAreClippedQuickly) {
  const int64_t far = 1000000000000ll;
  Surface32 s(20, 20, 0);
  // Row 5 gets 20 pixels and the diagonal another 20; they share (5,5), which gives the 39 counted
  // below.
  BlendLine(s, -far, 5, far, 5, 0xFFFFFFFF);
  BlendLine(s, -far, -far, far, far, 0xFFFFFFFF);
  int painted = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool on = y == 5 || x == y;
      EXPECT_EQ(s.Pixel(x, y) != 0, on) << x << "," << y;
      painted += s.Pixel(x, y) != 0;
    }
  EXPECT_EQ(painted, 39);
}

}  // namespace
}  // namespace qv
