#include "platform/PolygonFiller.h"

#include <algorithm>
#include <cmath>

#include "platform/Blend32.h"
#include "platform/Round.h"

namespace qv {

namespace {

// Integral of clamp(w, 0, 1) from 0 to v.
double Phi(double v) {
  if (v <= 0) return 0;
  if (v < 1) return 0.5 * v * v;
  return v - 0.5;
}

}  // namespace

double PolygonFiller::Coverage(int x, int y) const {
  if (x < bounds_.Left || x >= bounds_.Right || y < bounds_.Top || y >= bounds_.Bottom) return 0;
  return cells_[static_cast<size_t>(y - bounds_.Top) * stride_ + (x - bounds_.Left)];
}

void PolygonFiller::Reserve(int width, int height) {
  if (width <= 0 || height <= 0) return;
  cells_.reserve((static_cast<size_t>(width) + 2) * static_cast<size_t>(height));
}

void PolygonFiller::Rasterize(std::span<const PointD> pts, int width, int height) {
  bounds_ = Rect{};
  if (pts.size() < 3) return;
  double minX = pts[0].X, maxX = pts[0].X, minY = pts[0].Y, maxY = pts[0].Y;
  for (const PointD& p : pts) {
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return;
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  // Clip the box in floating point first, so far-off points cannot overflow.
  const double w = std::max(width, 0), h = std::max(height, 0);
  Rect b;
  b.Left = static_cast<int>(std::floor(std::clamp(minX, 0.0, w)));
  b.Right = static_cast<int>(std::ceil(std::clamp(maxX, 0.0, w)));
  b.Top = static_cast<int>(std::floor(std::clamp(minY, 0.0, h)));
  b.Bottom = static_cast<int>(std::ceil(std::clamp(maxY, 0.0, h)));
  if (b.Empty()) return;
  bounds_ = b;
  // Two spare cells: index Width() takes what lies on or beyond the right
  // edge, one more keeps the last difference in range.
  stride_ = b.Width() + 2;
  cells_.assign(static_cast<size_t>(stride_) * b.Height(), 0.0);

  for (size_t i = 0; i < pts.size(); ++i) {
    const PointD& p = pts[i];
    const PointD& q = pts[(i + 1) % pts.size()];
    AddEdge(PointD{p.X - b.Left, p.Y - b.Top}, PointD{q.X - b.Left, q.Y - b.Top});
  }

  // Running sums turn the per-cell differences into coverage.
  for (int y = 0; y < b.Height(); ++y) {
    double* row = cells_.data() + static_cast<size_t>(y) * stride_;
    double sum = 0;
    for (int x = 0; x < b.Width(); ++x) {
      sum += row[x];
      row[x] = std::min(1.0, std::fabs(sum));
    }
  }
}

// Splits the edge where it crosses the left and right sides of the box. A
// piece beyond a side is moved onto that side: it still covers everything
// to its right, but lands in the first cell (left) or in the spare cell.
void PolygonFiller::AddEdge(PointD p, PointD q) {
  if (p.Y == q.Y) return;
  const double right = bounds_.Width();
  double cuts[4] = {0, 1, 1, 1};  // 0, the crossings in order, 1
  int n = 1;
  const double dx = q.X - p.X;
  for (double side : {0.0, right}) {
    if (dx != 0) {
      const double t = (side - p.X) / dx;
      if (t > 0 && t < 1) cuts[n++] = t;
    }
  }
  cuts[n++] = 1;
  if (n == 4 && cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
  for (int i = 0; i + 1 < n; ++i) {
    const double t0 = cuts[i], t1 = cuts[i + 1];
    if (t1 <= t0) continue;
    PointD a{p.X + dx * t0, p.Y + (q.Y - p.Y) * t0};
    PointD c{t1 == 1 ? q.X : p.X + dx * t1, t1 == 1 ? q.Y : p.Y + (q.Y - p.Y) * t1};
    a.X = std::clamp(a.X, 0.0, right);
    c.X = std::clamp(c.X, 0.0, right);
    AddPiece(a, c);
  }
}

// Adds one edge piece, inside 0 <= x <= right, row by row. For each row the
// piece covers a height d (signed by direction); pixel column c gets, in
// running-sum form, d times the mean part of its cell right of the line.
void PolygonFiller::AddPiece(PointD p, PointD q) {
  if (p.Y == q.Y) return;
  double dir = 1;
  if (p.Y > q.Y) {
    std::swap(p, q);
    dir = -1;
  }
  const double dxdy = (q.X - p.X) / (q.Y - p.Y);
  const int rows = bounds_.Height();
  const int yStart = std::max(0, static_cast<int>(std::floor(p.Y)));
  const int yEnd = std::min(rows, static_cast<int>(std::ceil(q.Y)));
  const int lastCell = stride_ - 1;
  for (int y = yStart; y < yEnd; ++y) {
    const double ya = std::max<double>(y, p.Y), yb = std::min<double>(y + 1, q.Y);
    if (yb <= ya) continue;
    const double d = (yb - ya) * dir;
    double x0 = p.X + (ya - p.Y) * dxdy, x1 = p.X + (yb - p.Y) * dxdy;
    if (x0 > x1) std::swap(x0, x1);
    double* row = cells_.data() + static_cast<size_t>(y) * stride_;
    const int c0 = static_cast<int>(std::floor(x0));
    const int c1 = std::min(lastCell, static_cast<int>(std::ceil(x1)));
    const double span = x1 - x0;
    double prev = 0;
    for (int c = c0; c <= c1; ++c) {
      double f;
      if (span < 1e-12) {
        f = d * std::clamp(c + 1 - 0.5 * (x0 + x1), 0.0, 1.0);
      } else {
        f = d * (Phi(c + 1 - x0) - Phi(c + 1 - x1)) / span;
      }
      row[c] += f - prev;
      prev = f;
    }
  }
}

void PolygonFiller::Fill(Surface32& s, std::span<const PointD> pts, uint32_t color) {
  const int alpha = static_cast<int>(color >> 24);
  if (alpha == 0) return;
  Rasterize(pts, s.Width(), s.Height());
  for (int y = bounds_.Top; y < bounds_.Bottom; ++y) {
    const double* cov = cells_.data() + static_cast<size_t>(y - bounds_.Top) * stride_;
    uint32_t* row = s.Row(y) + bounds_.Left;
    for (int x = 0; x < bounds_.Width(); ++x) {
      if (cov[x] <= 0) continue;
      const int64_t a = Round(cov[x] * alpha);
      if (a > 0) row[x] = BlendOver(WithAlpha(color, a), row[x]);
    }
  }
}

}  // namespace qv
