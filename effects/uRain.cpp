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
    const Streak k = StreakOf(d, slant);
    const int64_t tail = AlphaByte((150 - (5 - s) * 20) * o * 10 / 100);
    const int64_t head = AlphaByte((255 - (5 - s) * 20) * o * 10 / 100);
    BlendLine(*Surface, k.X0, k.Y0, k.Xm, k.Ym, WithAlpha(grey, tail));
    BlendLine(*Surface, k.Xm, k.Ym, k.X1, k.Y1, WithAlpha(grey, head));
  }
}

TRain::Streak TRain::StreakOf(const TDrop& d, double slant) const {
  const int s = std::clamp(d.Size, 2, 4);
  Streak k;
  k.X0 = RoundCoord(d.X);
  k.Y0 = RoundCoord(d.Y);
  k.Y1 = RoundCoord(static_cast<double>(s) * d.Length * DropLength / 10 + static_cast<double>(k.Y0));
  k.X1 = RoundCoord(slant * static_cast<double>(k.Y1 - k.Y0) + static_cast<double>(k.X0));
  // Three quarters down the streak; the products are integers. Coordinates
  // are held within 2^52, so they convert to double exactly.
  k.Xm = RoundCoord(static_cast<double>(k.X0) + static_cast<double>((k.X1 - k.X0) * 6) / 8);
  k.Ym = RoundCoord(static_cast<double>(k.Y0) + static_cast<double>((k.Y1 - k.Y0) * 6) / 8);
  return k;
}

Rect TRain::DropBounds(const TDrop& drop) const {
  const Streak k = StreakOf(drop, CosDeg(Angle));
  // Far-off ends are held where the rectangle still misses any surface.
  static constexpr int64_t kFar = int64_t{1} << 30;
  auto held = [](int64_t v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
  return Rect{held(std::min({k.X0, k.Xm, k.X1})), held(std::min({k.Y0, k.Ym, k.Y1})),
              held(std::max({k.X0, k.Xm, k.X1}) + 1), held(std::max({k.Y0, k.Ym, k.Y1}) + 1)};
}

}  // namespace qv
