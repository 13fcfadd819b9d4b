#pragma once
// The sound timetable: which of the project's sounds play when. Set up once
// when the show starts, then run once per frame after the engine has
// advanced. Pure logic on an injectable clock and random source.
#include <array>
#include <cstdint>
#include <functional>

#include "package/uCommonConst.h"

namespace qv {

class Clock;
class RandomSource;
class TSoundEffect;

struct TSoundTimer {
  bool Enabled = false;   // file present and added without error
  bool Started = false;   // a continuous sound has been started
  uint32_t StartTime = 0; // tick when set up or last triggered
  int64_t Interval = 0;   // whole seconds to wait after StartTime
};

class TSoundSchedule {
 public:
  // Called after each trigger: lets the window handle pending input and
  // tells whether that closed it; the pass then stops at once.
  using AfterTrigger = std::function<bool()>;

  TSoundSchedule(const Clock& clock, RandomSource& random) : clock_(clock), random_(random) {}

  // Adds every sound to the player (also missing ones, so slot numbers stay
  // sound numbers) and sets its timer.
  void InitSoundSchedule(const std::array<TSoundParam, 8>& sounds, int count,
                         TSoundEffect& player);
  // One pass over the sounds; does nothing before InitSoundSchedule. Any
  // error ends the pass silently.
  void RunSoundSchedule(TSoundEffect& player, const AfterTrigger& afterTrigger = {});

  const TSoundTimer& Timer(int i) const { return timers_.at(i); }
  bool Ready() const { return ready_; }

  // A whole number of seconds drawn between a and b, the larger bound
  // excluded (a when a = b).
  int64_t Draw(int32_t a, int32_t b);

 private:
  const Clock& clock_;
  RandomSource& random_;
  std::array<TSoundTimer, 8> timers_{};
  std::array<TSoundParam, 8> sounds_{};
  int count_ = 0;
  bool ready_ = false;
};

}  // namespace qv
