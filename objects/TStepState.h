#pragma once
// The state that only an object's step works on: the motion tracks, the
// display clock and the fade bookkeeping. The worker owns it while it runs;
// Prepare (main thread, worker paused) sets it up. The frame loop never
// reads it.
#include <cstdint>

#include "platform/Surface32.h"

namespace qv {

struct TStepState {
  static constexpr uint32_t kNoPhase = 0xFFFFFFFFu;  // PhaseStart: no further phase

  int32_t StepCount = 0;  // steps since Prepare (drives the circle motion)
  double BounceX = 0;
  int32_t BounceDirX = 0;
  double BounceY = 0;
  int32_t BounceDirY = 0;
  int32_t WanderRangeX = 500;
  int32_t WanderRangeY = 1000;
  Rect MotionArea;  // the rectangle the motion keeps to, design coordinates
  double WanderX = 0, WanderY = 0;
  int32_t WanderDirX = 0;
  int32_t WanderDirY = 0;
  int32_t WanderCounter = 0;
  int32_t WanderInterval = 0;
  uint32_t PhaseStart = 0;  // tick of the current phase's start, or kNoPhase
  int32_t WrapDirX = 0, WrapDirY = 0;
  bool OffScreen = false;  // just left through one of the OffScreenOpt sides
  int32_t PhaseDelay = 0;  // seconds of waiting in the current phase
  bool FadeInSeen = false;  // a step of this showing fell inside the fade-in
};

}  // namespace qv
