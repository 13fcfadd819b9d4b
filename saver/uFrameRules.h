#pragma once
// The frame loop's arithmetic: pacing, where a full-screen frame goes, and
// the plain stretch of a windowed frame.
#include <cstdint>

#include "platform/Surface32.h"

namespace qv {

// Frames start at least this far apart.
inline constexpr uint32_t kFrameSpacingMs = 32;

// Milliseconds to sleep after a frame so that it started no sooner than
// kFrameSpacingMs after the previous one; tick arithmetic is modulo 2^32.
uint32_t PacingDelay(uint32_t nowTick, uint32_t lastFrameTick);

struct TScreenOffset {
  int X = 0, Y = 0;
  bool operator==(const TScreenOffset&) const = default;
};

// Where a full-screen frame of frameW x frameH is copied, unscaled, on a
// screen of screenW x screenH: centred (halves truncated toward zero, so a
// picture larger than the screen shows its centre) unless Stretch is on and
// Proportional off, in which case at the origin.
TScreenOffset FullScreenFrameOffset(int screenW, int screenH, int frameW, int frameH, bool stretch,
                             bool proportional);

// The clock's corner for a ClockPos setting: 0 to 3 as they are, any other
// value (a hand-edited file) corner 1, the setting's default.
uint8_t ClockCornerSetting(int32_t clockPos);

// Scales the whole of `src` onto the whole of `dst` (nearest pixel, no
// smoothing). Allocates nothing. An empty source leaves `dst` black.
void StretchFrame(const Surface32& src, Surface32& dst);

}  // namespace qv
