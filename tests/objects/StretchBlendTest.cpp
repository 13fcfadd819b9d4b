// The stretch-and-blend kernel: the blend rule, nearest sampling, clipping,
// and the fast path against the plain reference.
#include <gtest/gtest.h>

#include <vector>

#include "objects/StretchBlend.h"
#include "platform/RandomSource.h"

using namespace qv;

namespace {

uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

// Runs `body` once at each blend level this processor has, that level forced.
template <class F>
void AtEveryBlendLevel(F body) {
  for (BlendLevel level : {BlendLevel::Avx2, BlendLevel::Sse2, BlendLevel::Scalar}) {
    if (!ForceBlendLevel(level)) continue;
    SCOPED_TRACE(BlendLevelName(level));
    body();
  }
  ResetBlendLevel();
}

TEST(BlendRule, EveryWeightAndChannelValue) {
  AtEveryBlendLevel([] {
  // Pixels run in spans of 15 so that the eight-wide, the four-wide and the
  // single path are all taken.
  std::vector<uint32_t> src(256 * 52), dst(256 * 52), expect(256 * 52);
  for (int m = 0; m < 256; ++m) {
    size_t n = 0;
    for (uint32_t f = 0; f < 256; ++f)
      for (uint32_t b = 0; b < 256; b += 5, ++n) {
        src[n] = 0x12000000u | (f << 16) | ((255 - f) << 8) | (f ^ 0x5A);
        dst[n] = 0x34000000u | (b << 16) | (b << 8) | (255 - b);
        uint32_t e = static_cast<uint32_t>(m) << 24;
        for (int shift : {0, 8, 16})
          e |= ((Channel(src[n], shift) * m + Channel(dst[n], shift) * (255 - m)) / 255) << shift;
        expect[n] = e;
      }
    BlendRule rule;
    rule.Master = static_cast<uint8_t>(m);
    for (size_t at = 0; at < n; at += 15)
      BlendSpan(dst.data() + at, src.data() + at, nullptr, static_cast<int>(std::min<size_t>(15, n - at)), rule);
    ASSERT_EQ(dst, expect) << "weight " << m;
  }
  });
}

TEST(BlendRule, HalfWeightOfWhiteOverBlack) {
  uint32_t dst = 0xFF000000u;
  const uint32_t src = 0xFFFFFFFFu;
  BlendRule rule;
  rule.Master = 128;
  BlendSpan(&dst, &src, nullptr, 1, rule);
  EXPECT_EQ(dst, 0x80808080u);
}

TEST(BlendRule, PlaneWeightsScaleByMaster) {
  // M = a * master / 255, truncated: 128 under 128 gives 64.
  const uint8_t weights[5] = {0, 128, 255, 128, 1};
  const uint32_t src[5] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  uint32_t dst[5] = {0, 0, 0, 0, 0};
  BlendRule rule;
  rule.Master = 128;
  BlendSpan(dst, src, weights, 5, rule);
  EXPECT_EQ(dst[0], 0x00000000u);
  EXPECT_EQ(dst[1] >> 24, 64u);
  EXPECT_EQ(dst[2] >> 24, 128u);
  EXPECT_EQ(dst[4] >> 24, 0u);
}

TEST(BlendRule, KeyedPixelsLeaveTheTarget) {
  const uint32_t src[6] = {0xFFFF00FF, 0xFF00FF00, 0xFFFF00FF, 0x00FF00FF, 0xFFFF00FF, 0xFF123456};
  uint32_t dst[6] = {1, 2, 3, 4, 5, 6};
  BlendRule rule;
  rule.Keyed = true;
  rule.Key = 0xFFFF00FF;
  BlendSpan(dst, src, nullptr, 6, rule);
  EXPECT_EQ(dst[0], 1u);
  EXPECT_EQ(dst[1], 0xFF00FF00u);
  EXPECT_EQ(dst[2], 3u);
  EXPECT_EQ(dst[3], 0xFFFF00FFu);  // the alpha byte counts in the comparison
  EXPECT_EQ(dst[4], 5u);
  EXPECT_EQ(dst[5], 0xFF123456u);
}

TEST(Sampling, NearestSourceIndex) {
  EXPECT_EQ(NearestSource(0, 10, 10), 0);
  EXPECT_EQ(NearestSource(9, 10, 10), 9);
  EXPECT_EQ(NearestSource(4, 2, 8), 1);   // doubled: 0 0 0 0 1 1 1 1
  EXPECT_EQ(NearestSource(3, 2, 8), 0);
  EXPECT_EQ(NearestSource(1, 10, 4), 3);  // halved and more: centre of 1.5 * 2.5
  EXPECT_EQ(NearestSource(2, 3, 4), 1);   // 5 * 3 / 8 = 1.875
}

TEST(Sampling, ClippedDrawStartsInsideThePicture) {
  Surface32 src(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) src.SetPixel(x, y, 0xFF000000u | (y << 8) | x);
  Surface32 dst(4, 4, 0xFF777777u);
  BlendRule rule;
  rule.Source = &src;
  StretchBlend(dst, Rect{-5, -3, 3, 5}, rule);
  EXPECT_EQ(dst.Pixel(0, 0), 0xFF000305u);
  EXPECT_EQ(dst.Pixel(2, 1), 0xFF000407u);
  EXPECT_EQ(dst.Pixel(3, 0), 0xFF777777u);  // right of the rectangle
}

// Fast path and reference over a table of rectangles and rules.
TEST(StretchBlend, FastPathMatchesReference) {
  AtEveryBlendLevel([] {
  RandomSource rng(7);
  Surface32 src(37, 23);
  std::vector<uint8_t> plane(37 * 23);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      const uint32_t key = (x * 7 + y * 3) % 11 == 0;
      src.SetPixel(x, y, key ? 0x00FFFF00u : rng.NextU32());
      plane[y * 37 + x] = static_cast<uint8_t>(rng.Random(256));
    }
  const Rect rects[] = {
      {5, 5, 42, 28},      // same size
      {-10, -7, 27, 16},   // clipped left and top
      {40, 30, 77, 53},    // clipped right and bottom
      {3, 2, 59, 37},      // x 1.5
      {1, 1, 19, 12},      // halved
      {-300, 4, 700, 9},   // far wider than the target
      {10, 10, 11, 60},    // one column
      {0, 0, 600, 400},    // covers everything
      {200, 200, 240, 230},  // outside
      {10, 10, 10, 40},    // empty
      {20, 20, 5, 40},     // negative width
  };
  struct RuleCase {
    bool keyed, plane, mirrored;
    uint8_t master;
  };
  const RuleCase rules[] = {{false, false, false, 255}, {true, false, false, 200},
                            {false, true, false, 255},  {false, true, true, 128},
                            {true, true, true, 77},     {true, false, false, 0}};
  for (const Rect& r : rects)
    for (const RuleCase& rc : rules) {
      Surface32 fast(64, 48), ref(64, 48);
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) fast.SetPixel(x, y, 0xFF000000u | (x * 4) << 8 | y * 5);
      ref = fast;
      BlendRule rule;
      rule.Source = &src;
      rule.Keyed = rc.keyed;
      rule.Key = 0x00FFFF00u;
      rule.WeightPlane = rc.plane ? plane.data() : nullptr;
      rule.PlaneMirrored = rc.mirrored;
      rule.Master = rc.master;
      StretchBlend(fast, r, rule);
      StretchBlendReference(ref, r, rule);
      EXPECT_TRUE(fast == ref) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom
                               << " keyed " << rc.keyed << " plane " << rc.plane;
    }
  });
}

TEST(StretchBlend, MirroredPlaneFollowsTheMirroredPicture) {
  // Drawing a mirrored copy with the mirrored plane must equal drawing the
  // picture with its plane mirrored beforehand.
  Surface32 src(5, 2);
  std::vector<uint8_t> plane = {0, 50, 100, 150, 255, 255, 0, 0, 0, 10};
  for (int i = 0; i < 10; ++i) src.Bits()[i] = 0xFF000000u | (i * 20);
  Surface32 mirrored = src;
  mirrored.FlipHorz();
  std::vector<uint8_t> planeMirrored = {255, 150, 100, 50, 0, 10, 0, 0, 0, 255};
  Surface32 a(12, 6, 0xFF808080u), b(12, 6, 0xFF808080u);
  BlendRule ra;
  ra.Source = &mirrored;
  ra.WeightPlane = plane.data();
  ra.PlaneMirrored = true;
  BlendRule rb;
  rb.Source = &mirrored;
  rb.WeightPlane = planeMirrored.data();
  StretchBlend(a, Rect{1, 1, 11, 5}, ra);
  StretchBlend(b, Rect{1, 1, 11, 5}, rb);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.Pixel(1, 1) >> 24, 255u);  // mirrored column 0 carries weight 255
}

}  // namespace
