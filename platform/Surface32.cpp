/*
 * A pixel buffer that can be resized, filled, rectangle-copied and mirrored. Rectangle operations
 * clip through ClipRect against the source, the destination or both before touching rows.
 */
#include "platform/Surface32.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace qv {

void Surface32::SetSize(int width, int height, uint32_t fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // The limits are checked with a 64-bit product before anything is allocated.
  if (width > kMaxSide || height > kMaxSide ||
      static_cast<int64_t>(width) * height > kMaxPixels)
    throw std::length_error("picture too large: " + std::to_string(width) + " x " +
                            std::to_string(height));
  // A zero side collapses both sides, so 5 × 0 becomes 0 × 0.
  if (width == 0 || height == 0) width = height = 0;
  width_ = width;
  height_ = height;
  // Every pixel is replaced by fill; the old content is not kept.
  pixels_.assign(static_cast<size_t>(width) * height, fill);
}

void Surface32::Fill(uint32_t value) { std::fill(pixels_.begin(), pixels_.end(), value); }

// Clamps each side only; a rectangle wholly outside can come out with Left ≥ Right, which callers
// then test with Empty.
Rect ClipRect(Rect r, int width, int height) {
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, width);
  r.Bottom = std::min(r.Bottom, height);
  return r;
}

void Surface32::FillRect(Rect r, uint32_t value) {
  r = ClipRect(r, width_, height_);
  if (r.Empty()) return;
  for (int y = r.Top; y < r.Bottom; ++y) {
    uint32_t* row = Row(y);
    std::fill(row + r.Left, row + r.Right, value);
  }
}

void Surface32::CopyRect(const Surface32& src, Rect from, int dx, int dy) {
  // Shift the destination with the clipped source, then clip against us.
  const Rect inside = ClipRect(from, src.Width(), src.Height());
  if (inside.Empty()) return;
  // When the source is clipped, the destination moves by the same amount; for example, from.Left =
  // -3 and dx = 10 give inside.Left = 0 and x = 13.
  const int64_t x = int64_t{dx} + inside.Left - from.Left;
  const int64_t y = int64_t{dy} + inside.Top - from.Top;
  // Rejected in 64 bits before narrowing to int.
  if (x >= width_ || y >= height_ || x + inside.Width() <= 0 || y + inside.Height() <= 0) return;
  from = inside;
  dx = static_cast<int>(x);
  dy = static_cast<int>(y);
  Rect to{dx, dy, dx + from.Width(), dy + from.Height()};
  Rect clipped = ClipRect(to, width_, height_);
  if (clipped.Empty() || from.Empty()) return;
  // The source start is shifted by however much the destination was clipped on the left or top.
  const int sx = from.Left + (clipped.Left - to.Left);
  const int sy = from.Top + (clipped.Top - to.Top);
  const size_t bytes = static_cast<size_t>(clipped.Width()) * sizeof(uint32_t);
  for (int y = 0; y < clipped.Height(); ++y)
    std::memmove(Row(clipped.Top + y) + clipped.Left, src.Row(sy + y) + sx, bytes);
}

void Surface32::FlipHorz() {
  for (int y = 0; y < height_; ++y) {
    uint32_t* row = Row(y);
    std::reverse(row, row + width_);
  }
}

}  // namespace qv
