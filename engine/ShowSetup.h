#pragma once
// Starting a show, the same in the saver window and in an offline render:
// the scene scaled to the screen when the settings stretch it, the project's
// speed, the engine prepared with the clock and the weather; and where each
// frame then goes on the screen.
#include <cstdint>

#include "engine/uAnimEngine.h"
#include "package/uQVProject.h"

namespace qv {

struct ShowSettings {
  bool Stretch = false;
  bool Proportional = false;
  int32_t Speed = 100;      // the project's speed, percent
  bool ShowClock = false;
  uint8_t ClockCorner = 0;  // 0..3
  bool Weather = true;      // the project's weather, when it has any
};

// Scales the scene to screenW x screenH when Stretch is on; a screen of 0 in
// either direction leaves it.
void FitShow(TProject& project, const ShowSettings& settings, int screenW, int screenH);

// Sets the project's speed, hands the project to the engine with the clock
// as the settings say, prepares the first frame and switches the weather on.
void StartShow(TAnimEngine& engine, TProject& project, const ShowSettings& settings);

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

}  // namespace qv
