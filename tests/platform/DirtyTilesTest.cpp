// The tile record of what changed in a frame: what it reads back as, and
// that the rectangles always hold every marked pixel without overlapping.
#include <gtest/gtest.h>

#include <vector>

#include "platform/DirtyTiles.h"

namespace qv {
namespace {

// Taken from the class, so the expected rectangles follow the tile size.
constexpr int kW = DirtyTiles::kTileWidth, kH = DirtyTiles::kTileHeight;

bool SameRect(const Rect& a, const Rect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// Every pixel of `marked` lies in exactly one rectangle of `rects`, and
// every rectangle lies inside the frame.
void ExpectCoversOnce(const std::vector<Rect>& rects, const std::vector<Rect>& marked, int w, int h) {
  // One hit counter per frame pixel at y * w + x; the size is computed in size_t.
  std::vector<int> hits(static_cast<size_t>(w) * h, 0);
  for (const Rect& r : rects) {
    ASSERT_FALSE(r.Empty());
    ASSERT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= w && r.Bottom <= h);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) ++hits[static_cast<size_t>(y) * w + x];
  }
  // A count above 1 means two rectangles overlap.
  for (int v : hits) ASSERT_LE(v, 1);
  for (const Rect& m : marked) {
    // Marks may reach outside the frame, so only their clipped part must be covered; unmarked
    // pixels in a touched tile may be covered as well.
    const Rect c = ClipRect(m, w, h);
    for (int y = c.Top; y < c.Bottom; ++y)
      for (int x = c.Left; x < c.Right; ++x) ASSERT_EQ(hits[static_cast<size_t>(y) * w + x], 1) << x << "," << y;
  }
}

struct Case {
  const char* name;
  std::vector<Rect> marks;
  std::vector<Rect> expected;
};

TEST(DirtyTilesTest, ReadsBackAsRunsOfWholeTilesJoinedDownwards) {
  // The last tile column is 7 pixels wide and the last tile row 3 high, so rectangles reaching
  // them end at w or h rather than on a tile boundary.
  const int w = 5 * kW + 7, h = 4 * kH + 3;  // partial tiles at the right and bottom
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"one pixel", {{kW + 1, kH + 1, kW + 2, kH + 2}}, {{kW, kH, 2 * kW, 2 * kH}}},
      {"across a tile corner", {{kW - 1, kH - 1, kW + 1, kH + 1}}, {{0, 0, 2 * kW, 2 * kH}}},
      {"clipped at the far edges", {{4 * kW + 5, 3 * kH + 1, w + 50, h + 50}}, {{4 * kW, 3 * kH, w, h}}},
      {"outside the frame", {{-20, -20, -1, -1}, {w, 0, w + 9, 9}}, {}},
      {"two runs in a band", {{0, 0, 1, 1}, {3 * kW, 0, 3 * kW + 1, 1}},
       {{0, 0, kW, kH}, {3 * kW, 0, 4 * kW, kH}}},
      {"same columns below: one rectangle", {{kW, 0, 3 * kW, 1}, {kW + 3, 2 * kH + 2, 2 * kW + 4, 2 * kH + 3},
                                             {kW, kH, 3 * kW, kH + 1}},
       {{kW, 0, 3 * kW, 3 * kH}}},
      {"wider below: a new rectangle", {{kW, 0, 2 * kW, 1}, {0, kH, 2 * kW, kH + 1}},
       {{kW, 0, 2 * kW, kH}, {0, kH, 2 * kW, 2 * kH}}},
      {"narrower below: a new rectangle", {{0, 0, 2 * kW, 1}, {0, kH, 1, kH + 1}},
       {{0, 0, 2 * kW, kH}, {0, kH, kW, 2 * kH}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DirtyTiles t;
    t.Reset(w, h);
    for (const Rect& r : c.marks) t.Mark(r);
    std::vector<Rect> out;
    t.Collect(out);
    ASSERT_EQ(out.size(), c.expected.size());
    // Compared position by position, so the order in which Collect writes rectangles matters.
    for (size_t i = 0; i < out.size(); ++i) EXPECT_TRUE(SameRect(out[i], c.expected[i])) << i;
    // Empty() must agree with whether Collect produced anything.
    EXPECT_EQ(t.Empty(), c.expected.empty());
    ExpectCoversOnce(out, c.marks, w, h);
  }
}

TEST(DirtyTilesTest, ScatteredMarksAreCoveredOnceAndClearStartsOver) {
  const int w = 301, h = 157;
  DirtyTiles t;
  t.Reset(w, h);
  std::vector<Rect> marks;
  uint32_t s = 12345;
  // A fixed-seed linear congruential generator makes the 200 marks the same on every run; marks
  // start up to 20 pixels before the frame and can run past its far edges.
  auto next = [&](int n) { return static_cast<int>((s = s * 1103515245u + 12345u) >> 8) % n; };
  for (int i = 0; i < 200; ++i) {
    const int x = next(w + 40) - 20, y = next(h + 40) - 20;
    marks.push_back(Rect{x, y, x + 1 + next(40), y + 1 + next(25)});
    t.Mark(marks.back());
  }
  std::vector<Rect> out;
  // The capacity Reserve leaves in out must hold everything Collect then writes.
  t.Reserve(out);
  const size_t room = out.capacity();
  t.Collect(out);
  EXPECT_LE(out.size(), room);
  ExpectCoversOnce(out, marks, w, h);

  // After Clear, Collect leaves out empty, so it replaces earlier contents rather than appending.
  t.Clear();
  t.Collect(out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(t.Empty());
}

TEST(DirtyTilesTest, AllAndMarkFrom) {
  DirtyTiles a, b;
  a.Reset(100, 50);
  b.Reset(100, 50);
  b.Mark(Rect{70, 40, 71, 41});
  a.Mark(Rect{0, 0, 1, 1});
  // MarkFrom adds b's marks to a's own, giving two far-apart one-tile rectangles.
  a.MarkFrom(b);
  std::vector<Rect> out;
  a.Collect(out);
  ExpectCoversOnce(out, {{0, 0, 1, 1}, {70, 40, 71, 41}}, 100, 50);
  EXPECT_EQ(out.size(), 2u);

  b.MarkAll();
  // Merging a fully marked record makes a fully marked, and Collect then gives one rectangle equal
  // to the frame.
  a.MarkFrom(b);
  EXPECT_TRUE(a.All());
  a.Collect(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(SameRect(out[0], Rect{0, 0, 100, 50}));
  // Clear drops the all-marked state as well.
  a.Clear();
  EXPECT_FALSE(a.All());
  EXPECT_TRUE(a.Empty());
}

}  // namespace
}  // namespace qv
