// Anti-aliased polygon filling against exact per-pixel areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/PolygonFiller.h"

namespace qv {
namespace {

// Reference: area of the polygon clipped to the unit square of pixel (x, y),
// by Sutherland-Hodgman clipping and the shoelace formula. Convex polygons
// only, which is all the tests use.
double PixelArea(const std::vector<PointD>& poly, int x, int y) {
  // Clips against the four sides of the pixel's unit square in turn, each pass feeding the next.
  std::vector<PointD> cur = poly;
  auto clip = [&](auto inside, auto cross) {
    std::vector<PointD> out;
    for (size_t i = 0; i < cur.size(); ++i) {
      const PointD a = cur[i], b = cur[(i + 1) % cur.size()];
      const bool ia = inside(a), ib = inside(b);
      if (ia) out.push_back(a);
      // A crossing point is added only when the edge changes sides, so the division in atX or atY
      // never has a zero denominator.
      if (ia != ib) out.push_back(cross(a, b));
    }
    cur = out;
  };
  auto atX = [](double X) {
    return [X](PointD a, PointD b) {
      return PointD{X, a.Y + (b.Y - a.Y) * (X - a.X) / (b.X - a.X)};
    };
  };
  auto atY = [](double Y) {
    return [Y](PointD a, PointD b) {
      return PointD{a.X + (b.X - a.X) * (Y - a.Y) / (b.Y - a.Y), Y};
    };
  };
  // Pixel (1,2) of the 1.25..5.75 x 2.5..6 rectangle leaves 1.25..2 by 2.5..3, an area of 0.75 x
  // 0.5.
  clip([&](PointD p) { return p.X >= x; }, atX(x));
  clip([&](PointD p) { return p.X <= x + 1; }, atX(x + 1));
  clip([&](PointD p) { return p.Y >= y; }, atY(y));
  clip([&](PointD p) { return p.Y <= y + 1; }, atY(y + 1));
  double area = 0;
  for (size_t i = 0; i < cur.size(); ++i) {
    const PointD a = cur[i], b = cur[(i + 1) % cur.size()];
    area += a.X * b.Y - b.X * a.Y;
  }
  // The shoelace sum is twice the signed area; fabs makes the winding irrelevant, so a reversed
  // polygon has the same reference.
  return std::fabs(area) / 2;
}

void ExpectCoverageMatches(const std::vector<PointD>& poly, int w, int h) {
  PolygonFiller f;
  f.Rasterize(poly, w, h);
  double total = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double want = PixelArea(poly, x, y);
      // Each pixel must match the exact area to 1e-9, not just approximately.
      ASSERT_NEAR(f.Coverage(x, y), want, 1e-9) << "pixel " << x << "," << y;
      total += f.Coverage(x, y);
    }
  // A polygon that covered nothing would pass every per-pixel check, so some coverage is required.
  EXPECT_GT(total, 0);
}

std::vector<PointD> Reversed(std::vector<PointD> p) {
  std::reverse(p.begin(), p.end());
  return p;
}

TEST(PolygonFiller, AxisAlignedRectangleHasExactCoverage) {
  const std::vector<PointD> rect = {{1.25, 2.5}, {5.75, 2.5}, {5.75, 6.0}, {1.25, 6.0}};
  ExpectCoverageMatches(rect, 10, 10);
  // The reversed vertex order checks that coverage does not depend on winding.
  ExpectCoverageMatches(Reversed(rect), 10, 10);
  PolygonFiller f;
  f.Rasterize(rect, 10, 10);
  EXPECT_DOUBLE_EQ(f.Coverage(1, 2), 0.75 * 0.5);  // corner pixel
  EXPECT_DOUBLE_EQ(f.Coverage(3, 4), 1.0);
  EXPECT_DOUBLE_EQ(f.Coverage(5, 5), 0.75);
  EXPECT_DOUBLE_EQ(f.Coverage(6, 4), 0.0);
}

TEST(PolygonFiller, TrianglesAndSlantedQuadsHaveExactCoverage) {
  const std::vector<std::vector<PointD>> polys = {
      {{1.3, 0.7}, {8.6, 3.2}, {2.9, 7.8}},                 // steep and shallow edges
      {{0.5, 0.5}, {9.5, 1.0}, {5.0, 1.6}},                 // thin sliver
      {{4.5, 0.5}, {6.5, 0.5}, {10.5, 9.5}, {8.5, 9.5}},    // a bar widened sideways
      {{2.5, 3.5}, {2.5, 1.5}, {9.5, 6.5}, {9.5, 8.5}},     // a bar widened up and down
      {{3.0, 1.0}, {3.0, 8.0}, {3.001, 4.0}},               // nearly vertical, thin
  };
  for (const auto& p : polys) {
    ExpectCoverageMatches(p, 12, 11);
    ExpectCoverageMatches(Reversed(p), 12, 11);
  }
}

TEST(PolygonFiller, PolygonsReachingOutsideAreClipped) {
  // Parts outside the surface are dropped, but pixels on the border must still get their exact
  // partial area. The big box, for example, fills rows 0..2 and covers a quarter of row 3.
  const std::vector<std::vector<PointD>> polys = {
      {{-5.3, 2.2}, {12.7, -3.1}, {6.2, 14.9}},
      {{-100.5, -100.5}, {100.5, -100.5}, {100.5, 3.25}, {-100.5, 3.25}},
      {{6.5, 2.5}, {30.0, 4.0}, {7.5, 6.5}},
  };
  for (const auto& p : polys) {
    ExpectCoverageMatches(p, 8, 8);
    ExpectCoverageMatches(Reversed(p), 8, 8);
  }
}

TEST(PolygonFiller, DegenerateInputCoversNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each shape must leave the surface byte for byte unchanged: empty, too few points, collinear,
  // zero height, NaN or wholly outside.
  const std::vector<std::vector<PointD>> polys = {
      {},
      {{1, 1}, {5, 5}},
      {{1, 1}, {5, 5}, {3, 3}},        // collinear
      {{1, 4}, {6, 4}, {6, 4}, {1, 4}},  // zero height
      {{1, 1}, {nan, 5}, {3, 6}},
      {{-20, -20}, {-10, -20}, {-10, -10}},  // wholly outside
  };
  for (const auto& p : polys) {
    Surface32 s(8, 8, 0xFF000000);
    const Surface32 before = s;
    PolygonFiller f;
    f.Fill(s, p, 0xFFFFFFFF);
    EXPECT_TRUE(s == before);
  }
}

// Filling white over opaque black makes every channel the blend alpha:
// Round(coverage × colour alpha).
TEST(PolygonFiller, FillBlendsByCoverageTimesAlpha) {
  Surface32 s(6, 4, 0xFF000000);
  PolygonFiller f;
  const std::vector<PointD> rect = {{1.5, 1.0}, {4.0, 1.0}, {4.0, 2.0}, {1.5, 2.0}};
  f.Fill(s, rect, 0xC8FFFFFF);  // alpha 200
  EXPECT_EQ(s.Pixel(1, 1), 0xFF646464u);  // half covered: 100
  EXPECT_EQ(s.Pixel(2, 1), 0xFFC8C8C8u);  // fully covered: 200
  EXPECT_EQ(s.Pixel(3, 1), 0xFFC8C8C8u);
  // The rectangle ends exactly at x 4.0, so pixel 4 has zero coverage, as do rows 0 and 2 outside
  // y 1..2.
  EXPECT_EQ(s.Pixel(4, 1), 0xFF000000u);
  EXPECT_EQ(s.Pixel(2, 0), 0xFF000000u);
  EXPECT_EQ(s.Pixel(2, 2), 0xFF000000u);
}

}  // namespace
}  // namespace qv
