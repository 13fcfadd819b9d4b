#include "platform/Surface32.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <gtest/gtest.h>

namespace qv {
namespace {

// A 4x3 source whose pixel at (x, y) is 0xFF000000 | (y << 8) | x, so a copied
// pixel tells where it came from.
Surface32 Numbered() {
  Surface32 s;
  s.SetSize(4, 3, 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) s.Row(y)[x] = 0xFF000000u | static_cast<uint32_t>(y << 8 | x);
  return s;
}

struct CopyCase {
  const char* name;
  Rect from;
  int dx, dy;
};

// Every destination pixel either kept its blank or holds the source pixel that
// the unclipped rectangle puts there: source (x - dx + from.Left, y - dy + from.Top).
TEST(Surface32, CopyRectPutsEachSourcePixelWhereTheUnclippedRectangleWould) {
  const CopyCase cases[] = {
      {"inside", Rect{1, 1, 3, 3}, 2, 2},
      {"source clipped left and top", Rect{-2, -1, 3, 2}, 1, 1},
      {"source clipped right and bottom", Rect{2, 1, 9, 9}, 0, 0},
      {"destination clipped left and top", Rect{0, 0, 4, 3}, -2, -1},
      {"both clipped", Rect{-1, -1, 5, 4}, -1, 3},
      {"far-off source", Rect{INT_MIN, INT_MIN, 2, 2}, 0, 0},
      {"nothing lands", Rect{-3, 0, 2, 3}, 5, 0},
  };
  const Surface32 src = Numbered();
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Surface32 dst;
    dst.SetSize(5, 5, 0x12345678);
    dst.CopyRect(src, c.from, c.dx, c.dy);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        const int64_t sx = int64_t{x} - c.dx + c.from.Left;
        const int64_t sy = int64_t{y} - c.dy + c.from.Top;
        const bool copied = sx >= std::max(c.from.Left, 0) && sx < std::min(c.from.Right, 4) &&
                            sy >= std::max(c.from.Top, 0) && sy < std::min(c.from.Bottom, 3);
        const uint32_t want =
            copied ? 0xFF000000u | static_cast<uint32_t>(sy << 8 | sx) : 0x12345678u;
        EXPECT_EQ(dst.Row(y)[x], want) << "at " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace qv
