#pragma once
// Read access to the engine's state for the tests, and small scene builders.
#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/uAnimEngine.h"

namespace qv {

// Keeps gtest from dumping a surface's bytes.
inline void PrintTo(const Surface32& s, std::ostream* os) {
  *os << "surface " << s.Width() << " x " << s.Height();
}

struct TAnimEngineTestAccess {
  using E = TAnimEngine;
  static const std::array<int64_t, 8>& Phase(const E& e) { return e.Phase; }
  static const std::array<int32_t, 8>& RegionTop(const E& e) { return e.RegionTop; }
  static const std::array<int32_t, 8>& RegionBottom(const E& e) { return e.RegionBottom; }
  static const std::vector<int16_t>& RegionIndex(const E& e) { return e.RegionIndex; }
  static std::array<std::vector<int32_t>, 8> ColumnOffsets(const E& e) { return e.ColumnOffsets; }
  static const Surface32& ReflectionPicture(const E& e) { return e.ReflectionPicture; }
  static const Surface32& WaveSurface(const E& e) { return e.WaveSurface; }
  static const Surface32& Composition(const E& e) { return e.Composition; }
  static double Amp(const E& e, int i) { return e.Amp[i]; }
  static double Freq(const E& e, int i) { return e.Freq[i]; }
  static bool WeatherOn(const E& e) { return e.WeatherOn; }
  // Recompose the whole frame every time instead of only what changed.
  static void ComposeWhole(E& e, bool on) { e.composeWhole_ = on; }
};

namespace test {

using Access = TAnimEngineTestAccess;

// A background whose pixels all differ from their neighbours, so that any
// displaced copy shows.
inline void PatternBackground(Surface32& s, int w, int h) {
  s.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
      v ^= v >> 13;
      s.SetPixel(x, y, 0xFF000000u | (v & 0xFFFFFF));
    }
}

// Paints the rectangle [x0, x1) x [y0, y1) of the mask in region colour k.
inline void PaintMask(Surface32& mask, int x0, int y0, int x1, int y1, int k) {
  mask.FillRect(Rect{x0, y0, x1, y1}, MaskColors[k]);
}

// A layer record that leaves its region unmoved unless a test sets more.
inline TWaveParam StillLayer() {
  TWaveParam p;
  p.VertWave = 0;
  p.HorzWave = 0;
  p.Perspective = 0;
  p.Jitter = 0;
  return p;
}

}  // namespace test
}  // namespace qv
