/*
 * The real-time pacer is a timed condition-variable wait that also returns early once the worker's
 * wake condition holds.
 */
#include "objects/StepPacer.h"

#include <chrono>

namespace qv {

namespace {

class SystemPacer final : public StepPacer {
 public:
  void Sleep(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, int ms,
             const std::function<bool()>& woken) override {
    cv.wait_for(lock, std::chrono::milliseconds(ms), woken);
  }
};

}  // namespace

StepPacer& StepPacer::System() {
  static SystemPacer pacer;
  return pacer;
}

}  // namespace qv
