#pragma once
// Snow: white flakes that fall over the whole scene at a speed proportional
// to their size, drift sideways, leave at one side to come back at the
// other, and start again above the top. The owner hands it the surface,
// and before every Step the elapsed time and the weather settings.
#include <cstdint>
#include <vector>

#include "platform/RandomSource.h"
#include "platform/Surface32.h"

namespace qv {

struct TFlake {
  double X = 0;      // centre, pixels
  double Y = 0;
  int32_t Size = 0;  // kept between MaxSize - 2 and MaxSize
  double Drift = 0;  // sideways direction: -1, 0 or +1
};

class TSnow {
 public:
  static constexpr int32_t kMaxCount = 1000;
  // The largest flake drawn, whatever MaxSize says: flakes are small discs,
  // and a thousand discs the size of the screen would each blend every
  // pixel of every frame.
  static constexpr int32_t kLargestFlake = 64;

  // Draws come from `random`, which the owner keeps alive and seeds.
  explicit TSnow(RandomSource& random) : random_(random) {}
  virtual ~TSnow() = default;

  // Count := n, at most 1000; a negative amount counts as 0.
  void SetCount(int32_t n);
  // Makes Count new flakes scattered over Surface.
  void Init();
  // Moves every flake by Elapsed, then draws them all.
  void Step();
  // One flake of size `size` centred at (x, y), clipped.
  void DrawFlake(int64_t x, int64_t y, int32_t size);
  // Every pixel DrawFlake(x, y, size) may touch lies in this rectangle.
  static Rect FlakeBounds(int64_t x, int64_t y, int32_t size);
  // Where `flake` was drawn by the last Step.
  static Rect FlakeBounds(const TFlake& flake);
  // A disc of radius r: rows y - r .. y + r, each run Round(sqrt(r² - i²))
  // to either side of x, both ends included; clipped.
  void FillDisc(int64_t x, int64_t y, int64_t r, uint32_t color);

  int32_t Count = 0;
  Surface32* Surface = nullptr;  // borrowed
  std::vector<TFlake> Flakes;
  int32_t SpeedLevel = 2;    // index into SpeedSteps, clamped to 0..20 when used
  int32_t SpeedPercent = 0;  // scene speed in percent
  int32_t Elapsed = 0;       // milliseconds since the previous frame
  int32_t Opacity = 0;       // tenths
  int32_t MaxSize = 8;
  // MaxSize held at kLargestFlake.
  int32_t LargestSize() const { return MaxSize < kLargestFlake ? MaxSize : kLargestFlake; }

 private:
  RandomSource& random_;
};

}  // namespace qv
