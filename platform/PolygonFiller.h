#pragma once
// Scanline polygon filling with coverage-based anti-aliasing. Pixel (x, y)
// is the unit square [x, x + 1) × [y, y + 1); its coverage is the exact part
// of that square the polygon covers (non-zero winding, capped at 1). A
// filled pixel is blended with the colour whose alpha is scaled by the
// coverage. The buffers are kept between calls, so a filler reused frame
// after frame allocates only when a polygon is larger than any before.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Surface32.h"

namespace qv {

struct PointD {
  double X = 0, Y = 0;
};

class PolygonFiller {
 public:
  // Computes the coverage of the closed polygon `pts` (last point joins the
  // first) over a width × height area. Non-finite points give no coverage.
  void Rasterize(std::span<const PointD> pts, int width, int height);

  // Pixels the last Rasterize may have covered (clipped to its area).
  Rect Bounds() const { return bounds_; }
  // Coverage of pixel (x, y) from the last Rasterize, 0 to 1; 0 outside Bounds.
  double Coverage(int x, int y) const;

  // Makes room for the coverage of a polygon over a whole width × height
  // area, so that later Rasterize calls over that area never allocate.
  void Reserve(int width, int height);

  // Rasterizes over the surface and blends `color` onto every covered pixel
  // with alpha Round(coverage × the colour's alpha).
  void Fill(Surface32& s, std::span<const PointD> pts, uint32_t color);

 private:
  void AddEdge(PointD p, PointD q);
  void AddPiece(PointD p, PointD q);

  std::vector<double> cells_;  // stride_ × bounds_ height, local to bounds_
  int stride_ = 0;
  Rect bounds_;
};

}  // namespace qv
