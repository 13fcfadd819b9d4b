#pragma once
// The frame loop's arithmetic: pacing and the plain stretch of a windowed
// frame (where a full-screen frame goes is engine/ShowSetup.h).
#include <cstdint>

#include "platform/Surface32.h"

namespace qv {

// Frames start at least this far apart.
inline constexpr uint32_t kFrameSpacingMs = 32;

// Milliseconds to sleep after a frame so that it started no sooner than
// kFrameSpacingMs after the previous one; tick arithmetic is modulo 2^32.
uint32_t PacingDelay(uint32_t nowTick, uint32_t lastFrameTick);

// The clock's corner for a ClockPos setting: 0 to 3 as they are, any other
// value (a hand-edited file) corner 1, the setting's default.
uint8_t ClockCornerSetting(int32_t clockPos);

// Scales the whole of `src` onto the whole of `dst` (nearest pixel, no
// smoothing). Allocates nothing. An empty source leaves `dst` black.
void StretchFrame(const Surface32& src, Surface32& dst);

}  // namespace qv
