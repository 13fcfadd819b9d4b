#pragma once
// What an object's worker waits on between two steps. The system pacer
// waits the real 5 ms; tests put in a pacer they release by hand, so that
// the number of steps per pause is checked without measuring time.
#include <condition_variable>
#include <functional>
#include <mutex>

namespace qv {

class StepPacer {
 public:
  virtual ~StepPacer() = default;
  // Called by the worker with `lock` (on the worker's mutex) held: returns
  // after `ms` milliseconds, or as soon as `woken` holds once `cv` is
  // notified (an End), whichever comes first.
  virtual void Sleep(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, int ms,
                     const std::function<bool()>& woken) = 0;

  // The real clock's pacer; lives as long as the process.
  static StepPacer& System();
};

}  // namespace qv
