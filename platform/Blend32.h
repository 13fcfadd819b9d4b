#pragma once
// Source-over blending of one 32-bit ARGB colour onto surface pixels, by the
// colour's own alpha (its high byte), and the clipped pixel, run and line
// drawing built on it. Coordinates are 64-bit so that far-off points from
// scaled or extreme input never overflow; everything outside the surface is
// skipped.
#include <cstdint>

#include "platform/Surface32.h"

namespace qv {

// Packs an alpha value (low 8 bits used) and a 24-bit RGB colour.
inline uint32_t WithAlpha(uint32_t rgb, int64_t alpha) {
  return (static_cast<uint32_t>(alpha & 0xFF) << 24) | (rgb & 0x00FFFFFFu);
}

// `color` over `dst`: every channel becomes (c × a + d × (255 − a)) / 255,
// rounded; the source's alpha channel counts as 255, so the result's alpha is
// a + d_a × (255 − a) / 255. Alpha 0 leaves dst, alpha 255 replaces it.
inline uint32_t BlendOver(uint32_t color, uint32_t dst) {
  const uint32_t a = color >> 24;
  if (a == 0) return dst;
  if (a == 255) return color;
  const uint32_t na = 255 - a;
  // Two 16-bit lanes at a time: blue and red, then green and alpha.
  uint32_t rb = (color & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * na + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t ga = (((color >> 8) & 0xFFu) | 0x00FF0000u) * a + ((dst >> 8) & 0x00FF00FFu) * na +
                0x00800080u;
  ga = (ga + ((ga >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ga;
}

// Blends `color` at (x, y) unless the point lies outside the surface.
inline void BlendPixel(Surface32& s, int64_t x, int64_t y, uint32_t color) {
  if (x < 0 || y < 0 || x >= s.Width() || y >= s.Height()) return;
  uint32_t* p = s.Row(static_cast<int>(y)) + x;
  *p = BlendOver(color, *p);
}

// Blends `color` on row y from x0 to x1, both ends included, clipped.
void BlendHLine(Surface32& s, int64_t x0, int64_t x1, int64_t y, uint32_t color);

// A one-pixel line, not anti-aliased: paints the start point and every pixel
// up to, but not including, the end point (a line from a point to itself
// paints nothing). Steps along the longer axis; the other coordinate is
// rounded half away from the start. Clipped to the surface.
void BlendLine(Surface32& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t color);

}  // namespace qv
