#include "effects/uSnow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "effects/EffectMath.h"
#include "effects/SpeedSteps.h"
#include "platform/Blend32.h"
#include "platform/Round.h"

namespace qv {

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;

}  // namespace

void TSnow::SetCount(int32_t n) { Count = std::clamp(n, 0, kMaxCount); }

void TSnow::Init() {
  const int w = Surface ? Surface->Width() : 0;
  const int h = Surface ? Surface->Height() : 0;
  Flakes.assign(static_cast<size_t>(std::max(Count, 0)), TFlake{});
  for (TFlake& f : Flakes) {
    f.X = random_.Random(w);
    f.Y = random_.Random(h);
    f.Drift = 1 - random_.Random(3);
    f.Size = MaxSize - random_.Random(3);
  }
}

void TSnow::Step() {
  if (!Surface) return;
  const int w = Surface->Width(), h = Surface->Height();
  // At normal speed a frame 70 ms after the previous one moves by k = 1.
  const int level = std::clamp(SpeedLevel, 0, static_cast<int>(SpeedSteps.size()) - 1);
  const double k = Elapsed / 70.0 * SpeedSteps[level] / 100.0 * SpeedPercent / 100.0;
  const int64_t maxSize = LargestSize();
  for (TFlake& f : Flakes) {
    f.Y += f.Size * k;
    f.X += f.Drift * k;
    int64_t size = f.Size;
    if (random_.Random(20) == 0) size += random_.Random(3) - 1;
    if (f.X < 0)
      f.X = w + random_.Random(50);
    else if (f.X > w)
      f.X = -random_.Random(50);
    if (size < maxSize - 2) size = maxSize - 2;
    if (size > maxSize) size = maxSize;
    f.Size = ClampToInt32(size);
    if (f.Y > h - 1) f.Y = -random_.Random(100);
  }
  // Drawing is bound by memory latency (every flake row is a new cache
  // line somewhere in the frame), so the rows of a flake a few places ahead
  // are fetched while the current one is blended.
  constexpr size_t kAhead = 4;
  const int64_t reach = std::clamp<int64_t>(maxSize / 2 + 1, 1, 8);
  for (size_t i = 0; i < Flakes.size(); ++i) {
    if (i + kAhead < Flakes.size()) {
      const TFlake& n = Flakes[i + kAhead];
      const int64_t nx = RoundCoord(n.X), ny = RoundCoord(n.Y);
      if (nx >= 0 && nx < w)
        for (int64_t y = std::max<int64_t>(ny - reach, 0); y <= std::min<int64_t>(ny + reach, h - 1); ++y)
          __builtin_prefetch(Surface->Row(static_cast<int>(y)) + nx, 1);
    }
    const TFlake& f = Flakes[i];
    DrawFlake(RoundCoord(f.X), RoundCoord(f.Y), f.Size);
  }
}

void TSnow::DrawFlake(int64_t x, int64_t y, int32_t size) {
  if (!Surface) return;
  Surface32& s = *Surface;
  const double d = static_cast<double>(static_cast<int64_t>(LargestSize()) - size);
  const double o = Opacity;
  uint32_t c1 = WithAlpha(kWhite, AlphaByte((250 - 60 * d) * o * 10 / 100));
  uint32_t c2 = WithAlpha(kWhite, AlphaByte((180 - 60 * d) * o * 10 / 100));
  BlendPixel(s, x, y, c1);
  if (size == 2) {
    c2 = WithAlpha(kWhite, AlphaByte(o * 800 / 100));
    BlendPixel(s, x + 1, y, c2);
    BlendPixel(s, x, y + 1, c2);
  } else if (size == 3) {
    c1 = WithAlpha(kWhite, AlphaByte(o * 2000 / 100));
    c2 = WithAlpha(kWhite, AlphaByte(o * 600 / 100));
    static constexpr int kArms[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    static constexpr int kCorners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const auto& p : kArms) BlendPixel(s, x + p[0], y + p[1], c1);
    for (const auto& p : kCorners) BlendPixel(s, x + p[0], y + p[1], c2);
  } else if (size == 4) {
    // With the centre: a 4 x 4 block without its corners.
    static constexpr int kBlock[11][2] = {{-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {0, 2}, {1, -1},
                                          {1, 0},  {1, 1},  {1, 2},  {2, 0}, {2, 1}};
    for (const auto& p : kBlock) BlendPixel(s, x + p[0], y + p[1], c1);
  } else if (size >= 5) {
    // A fainter rim around a brighter core.
    FillDisc(x, y, size / 2, c2);
    FillDisc(x, y, size / 2 - 1, c1);
  }
}

Rect TSnow::FlakeBounds(int64_t x, int64_t y, int32_t size) {
  // Sizes up to 4 are fixed patterns within one pixel before and two after
  // the centre; larger ones are discs of radius size / 2.
  const int64_t before = std::max(1, size / 2), after = std::max(2, size / 2);
  // Far-off centres are held where the rectangle still misses any surface.
  static constexpr int64_t kFar = int64_t{1} << 30;
  x = std::clamp(x, -kFar, kFar);
  y = std::clamp(y, -kFar, kFar);
  return Rect{static_cast<int>(x - before), static_cast<int>(y - before),
              static_cast<int>(x + after + 1), static_cast<int>(y + after + 1)};
}

Rect TSnow::FlakeBounds(const TFlake& flake) {
  return FlakeBounds(RoundCoord(flake.X), RoundCoord(flake.Y), flake.Size);
}

void TSnow::FillDisc(int64_t x, int64_t y, int64_t r, uint32_t color) {
  if (!Surface || r < 0) return;
  Surface32& s = *Surface;
  const int64_t h = s.Height();
  auto run = [&](int64_t i, int64_t row) {
    const int64_t e = RoundCoord(std::sqrt(static_cast<double>((r - i) * (r + i))));
    BlendHLine(s, x - e, x + e, row, color);
  };
  // Only the rows that meet the surface are visited, however large r is.
  for (int64_t i = std::max<int64_t>(0, -y); i <= std::min(r, h - 1 - y); ++i) run(i, y + i);
  for (int64_t i = std::max<int64_t>(1, y - (h - 1)); i <= std::min(r, y); ++i) run(i, y - i);
}

}  // namespace qv
