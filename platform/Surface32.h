#pragma once
// A 32-bit ARGB surface: one 32-bit word a pixel, alpha in the high byte,
// then red, green, blue (blue in the low byte). Rows are contiguous and
// top-down. A new or grown area is filled with the fill value given to
// SetSize (0 by default).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv {

enum class DrawMode : uint8_t {
  Opaque,  // every pixel replaces the target, alpha included
  Blend,   // source-over by the pixel's alpha times MasterAlpha
  Custom,  // a per-pixel combine chosen by the owner (object kinds)
};

struct Rect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Empty() const { return Right <= Left || Bottom <= Top; }
};

class Surface32 {
 public:
  // Caps that keep every size product within 32-bit signed range.
  static constexpr int kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = 64ll * 1024 * 1024;

  Surface32() = default;
  Surface32(int width, int height, uint32_t fill = 0) { SetSize(width, height, fill); }

  // Resizes and fills the whole area with `fill`. Negative sizes count as 0.
  // Throws std::length_error past kMaxSide or kMaxPixels.
  void SetSize(int width, int height, uint32_t fill = 0);
  void Clear() { SetSize(0, 0); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  uint32_t* Bits() { return pixels_.data(); }
  const uint32_t* Bits() const { return pixels_.data(); }

  uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
  void SetPixel(int x, int y, uint32_t v) { Row(y)[x] = v; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  void Fill(uint32_t value);
  void FillRect(Rect r, uint32_t value);  // clipped

  // Full copy: size, pixels and draw settings.
  void Assign(const Surface32& other) { *this = other; }
  // Size and pixels of `src` in one pass, without filling first; the draw
  // settings stay as they are.
  void CopyPixels(const Surface32& src) {
    width_ = src.width_;
    height_ = src.height_;
    pixels_ = src.pixels_;
  }

  // Opaque copy of src's rectangle `from` so that its top-left lands at
  // (dx, dy); everything outside either surface is clipped.
  void CopyRect(const Surface32& src, Rect from, int dx, int dy);
  void CopyFrom(const Surface32& src, int dx, int dy) {
    CopyRect(src, Rect{0, 0, src.Width(), src.Height()}, dx, dy);
  }

  // Mirrors the surface left to right in place.
  void FlipHorz();

  bool operator==(const Surface32& o) const {
    return width_ == o.width_ && height_ == o.height_ && pixels_ == o.pixels_;
  }

  // Draw settings, read by whoever draws this surface onto another.
  uint8_t MasterAlpha = 255;
  DrawMode Mode = DrawMode::Opaque;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

// Clips `r` against a width x height area.
Rect ClipRect(Rect r, int width, int height);

}  // namespace qv
