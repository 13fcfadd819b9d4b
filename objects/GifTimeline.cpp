/*
 * Times a GIF's frames. Start resets the position and schedules frame 0's wait. Callers then
 * repeat IsDue, Take, which steps to the next frame, and Schedule, which sets that frame's
 * deadline or ends the animation.
 */
#include "objects/GifTimeline.h"

#include <algorithm>

namespace qv {

int GifTimeline::SpeedPercent(int32_t animSpeed) {
  // Examples: 5 gives 50, 12 gives 200, 28 or more gives 1000, and negative values give 0.
  const int64_t v = animSpeed <= 10 ? int64_t{animSpeed} * 10 : (int64_t{animSpeed} - 10) * 50 + 100;
  return static_cast<int>(std::clamp<int64_t>(v, 0, 1000));
}

int64_t GifTimeline::FrameWaitMs(int delayCs, int speedPercent, int64_t previousOverrun) {
  if (speedPercent <= 0) return -1;
  int64_t units = delayCs <= 0 ? 10 : delayCs;
  units = std::max<int64_t>(units, 3);
  // Example: delay 5 at speed 100 waits 5 x 12 = 60 ms; after a wait that ended 20 ms late, it
  // waits 50 ms.
  const int64_t ms = units * 12 * 100 / speedPercent - previousOverrun / 2;
  return std::max<int64_t>(ms, 0);
}

void GifTimeline::Start(std::vector<int> delaysCs, int loopCount, int speedPercent, uint32_t now) {
  delays_ = std::move(delaysCs);
  passes_ = loopCount < 0 ? 1 : loopCount;
  speed_ = speedPercent;
  current_ = 0;
  pass_ = 0;
  overrun_ = 0;
  Schedule(now);
}

bool GifTimeline::IsDue(uint32_t now) const {
  return !finished_ && static_cast<int32_t>(now - deadline_) >= 0;
}

GifDue GifTimeline::Take(uint32_t now) {
  overrun_ = std::max<int64_t>(0, static_cast<int32_t>(now - deadline_));
  GifDue due;
  if (++current_ >= static_cast<int>(delays_.size())) {
    current_ = 0;
    if (passes_ > 0) ++pass_;
    due.NewPass = true;
  }
  due.Frame = current_;
  return due;
}

void GifTimeline::Schedule(uint32_t now) {
  const int count = static_cast<int>(delays_.size());
  const bool lastFrame = current_ == count - 1;
  // Example with three frames and one pass: once Take reaches frame 2 on pass 0, that is the last
  // frame of the last pass, so the timeline finishes and frame 2 stays.
  finished_ = count <= 1 || (passes_ > 0 && pass_ >= passes_ - 1 && lastFrame);
  const int64_t wait = finished_ ? 0 : FrameWaitMs(delays_[current_], speed_, overrun_);
  if (wait < 0) finished_ = true;  // held
  deadline_ = now + static_cast<uint32_t>(std::max<int64_t>(wait, 0));
}

}  // namespace qv
