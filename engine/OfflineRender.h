#pragma once
// Renders a project without a window, on a virtual clock and a seeded
// random source, so the same project and options give the same frames byte
// for byte.
#include <cstdint>
#include <functional>

#include "package/uQVProject.h"
#include "platform/Clock.h"
#include "platform/Surface32.h"

namespace qv {

struct RenderOptions {
  int Frames = 0;          // frames handed out after the first
  uint32_t DtMs = 32;      // virtual time between frames
  uint64_t FromMs = 0;     // show time of the first frame handed out
  uint64_t Seed = 1;       // the engine's random source
  int Width = 0;           // screen size; 0 x 0: the scene's own size
  int Height = 0;
  bool Stretch = false;    // scale the scene to the screen first
  bool Proportional = false;
  int32_t Speed = 100;     // the project's Speed, percent
  int ClockCorner = -1;    // 0..3 shows the clock in that corner; -1 none
  TimeOfDay Time{};        // time of day at the first frame
  bool Weather = true;     // switch the project's weather on
};

// Sets the project's speed, scales it when Stretch and a screen size are
// given, then runs SetProject, Prepare, SetWeather and NextFrame after each
// DtMs of virtual time. Each frame ends exactly DtMs after the one before;
// the objects step at every 5 ms mark of show time inside it.
// `sink` gets frame 0 (right after Prepare, or the frame at FromMs) and
// frames 1..Frames. The frames before FromMs are composed at the same pace
// but not handed out, so a later start shows what a full run shows then.
// With a screen size the frame is placed on a black screen as the saver
// shows it: at (0, 0) when stretched without proportions, centred otherwise.
void RenderScene(TProject& project, const RenderOptions& options,
                 const std::function<void(int index, const Surface32& frame)>& sink);

}  // namespace qv
