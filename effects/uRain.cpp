#include "effects/uRain.h"

#include <algorithm>

#include "effects/EffectMath.h"
#include "effects/SpeedSteps.h"
#include "platform/Blend32.h"

namespace qv {

void TRain::SetCount(int32_t n) { Count = std::clamp(n, 0, kMaxCount); }

void TRain::Init() {
  const int w = Surface ? Surface->Width() : 0;
  const int h = Surface ? Surface->Height() : 0;
  Drops.assign(static_cast<size_t>(std::max(Count, 0)), TDrop{});
  for (TDrop& d : Drops) {
    d.X = random_.Random(w);
    d.Y = random_.Random(h);
    d.Size = random_.Random(3) + 2;
    d.Length = random_.Random(4) + 1;
  }
}

void TRain::Step() {
  if (!Surface) return;
  const int w = Surface->Width(), h = Surface->Height();
  // At normal speed a frame 50 ms after the previous one moves by k = 1.
  const int level = std::clamp(SpeedLevel, 0, static_cast<int>(SpeedSteps.size()) - 1);
  const double k = Elapsed / 50.0 * SpeedSteps[level] / 100.0 * SpeedPercent / 100.0;
  const double slant = CosDeg(Angle);
  for (TDrop& d : Drops) {
    const double y0 = d.Y;
    d.Y += d.Size * k * 3;
    d.X += slant * (d.Y - y0);
    if (d.X < -20)
      d.X = w + random_.Random(100);
    else if (d.X > w + 20)
      d.X = -random_.Random(100);
    d.Size = std::clamp(d.Size, 2, 4);
    if (d.Y > h) d.Y = -random_.Random(100);
  }
  DrawDrops();
}

void TRain::DrawDrops() {
  if (!Surface) return;
  const double slant = CosDeg(Angle);
  const double o = Opacity;
  for (const TDrop& d : Drops) {
    // Sizes stay 2..4 through Step; held there also for drops set by hand.
    const int s = std::clamp(d.Size, 2, 4);
    const uint32_t g = 55 / (5 - s) + 200;
    const uint32_t grey = (g << 16) | (g << 8) | g;
    const int64_t x0 = RoundCoord(d.X), y0 = RoundCoord(d.Y);
    const int64_t y1 = RoundCoord(static_cast<double>(s) * d.Length * DropLength / 10 + static_cast<double>(y0));
    const int64_t x1 = RoundCoord(slant * static_cast<double>(y1 - y0) + static_cast<double>(x0));
    // Three quarters down the streak; the products are integers. Coordinates
    // are held within 2^52, so they convert to double exactly.
    const int64_t xm = RoundCoord(static_cast<double>(x0) + static_cast<double>((x1 - x0) * 6) / 8);
    const int64_t ym = RoundCoord(static_cast<double>(y0) + static_cast<double>((y1 - y0) * 6) / 8);
    const int64_t tail = AlphaByte((150 - (5 - s) * 20) * o * 10 / 100);
    const int64_t head = AlphaByte((255 - (5 - s) * 20) * o * 10 / 100);
    BlendLine(*Surface, x0, y0, xm, ym, WithAlpha(grey, tail));
    BlendLine(*Surface, xm, ym, x1, y1, WithAlpha(grey, head));
  }
}

}  // namespace qv
