#pragma once
// Rain: slanted two-part streaks, a faint tail above a brighter head, that
// fall over the whole scene at a speed proportional to their size. Used
// like the snow: the owner hands it the surface, and before every Step the
// elapsed time and the weather settings.
#include <cstdint>
#include <vector>

#include "platform/RandomSource.h"
#include "platform/Surface32.h"

namespace qv {

struct TDrop {
  double X = 0;        // top of the streak, pixels
  double Y = 0;
  int32_t Size = 0;    // 2, 3 or 4: speed, length and brightness class
  int32_t Length = 0;  // 1 to 4: the drop's own length factor
};

class TRain {
 public:
  static constexpr int32_t kMaxCount = 1000;

  // Draws come from `random`, which the owner keeps alive and seeds.
  explicit TRain(RandomSource& random) : random_(random) {}
  virtual ~TRain() = default;

  // Count := n, at most 1000; a negative amount counts as 0.
  void SetCount(int32_t n);
  // Makes Count new drops scattered over Surface.
  void Init();
  // Moves every drop by Elapsed along the slant, then DrawDrops.
  void Step();
  // Draws every drop as a tail line and a head line, clipped.
  void DrawDrops();
  // Every pixel DrawDrops paints for `drop` lies in this rectangle.
  Rect DropBounds(const TDrop& drop) const;

  int32_t Count = 0;
  Surface32* Surface = nullptr;  // borrowed
  std::vector<TDrop> Drops;
  int32_t SpeedLevel = 2;    // index into SpeedSteps, clamped to 0..20 when used
  int32_t Elapsed = 0;       // milliseconds since the previous frame
  int32_t Angle = 0;         // slant in degrees: drops move by cos(Angle) per pixel of fall
  int32_t SpeedPercent = 0;  // scene speed in percent
  int32_t DropLength = 0;    // tenths
  int32_t Opacity = 0;       // tenths

 private:
  // A drop's streak: from the top through the point where the head starts
  // to the end.
  struct Streak {
    int64_t X0, Y0, Xm, Ym, X1, Y1;
  };
  Streak StreakOf(const TDrop& drop, double slant) const;

  RandomSource& random_;
};

}  // namespace qv
