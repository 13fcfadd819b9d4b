/*
 * Works out the frame loop's sleep between frames, maps the clock setting to a corner, and scales
 * one surface onto another by nearest pixel using 16.16 fixed-point steps.
 */
#include "saver/uFrameRules.h"

namespace qv {

uint32_t PacingDelay(uint32_t nowTick, uint32_t lastFrameTick) {
  // Unsigned subtraction keeps this right across a tick wrap: now 5 and last 0xFFFFFFF0 give
  // elapsed 21, so the delay is 11.
  const uint32_t elapsed = nowTick - lastFrameTick;
  return elapsed >= kFrameSpacingMs ? 0 : kFrameSpacingMs - elapsed;
}

uint8_t ClockCornerSetting(int32_t clockPos) {
  return clockPos >= 0 && clockPos <= 3 ? static_cast<uint8_t>(clockPos) : 1;
}

void StretchFrame(const Surface32& src, Surface32& dst) {
  const int dw = dst.Width(), dh = dst.Height();
  if (dw == 0 || dh == 0) return;
  if (src.Empty()) {
    dst.Fill(0xFF000000u);
    return;
  }
  const int sw = src.Width(), sh = src.Height();
  // 16.16 fixed-point steps; sampling at pixel centres.
  const uint64_t stepX = (static_cast<uint64_t>(sw) << 16) / static_cast<uint64_t>(dw);
  const uint64_t stepY = (static_cast<uint64_t>(sh) << 16) / static_cast<uint64_t>(dh);
  uint64_t fy = stepY / 2;
  for (int y = 0; y < dh; ++y, fy += stepY) {
    int sy = static_cast<int>(fy >> 16);
    // Keeps the row index from passing the last source row.
    if (sy >= sh) sy = sh - 1;
    const uint32_t* s = src.Row(sy);
    uint32_t* d = dst.Row(y);
    // With sw 320 and dw 640, stepX is 0x8000; fx runs 0x4000, 0xC000, 0x14000, so x 0 and 1 read
    // source pixel 0 and x 2 reads pixel 1.
    uint64_t fx = stepX / 2;
    for (int x = 0; x < dw; ++x, fx += stepX) {
      int sx = static_cast<int>(fx >> 16);
      if (sx >= sw) sx = sw - 1;
      d[x] = s[sx];
    }
  }
}

}  // namespace qv
