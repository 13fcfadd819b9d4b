// The wait for a guard, on every system.
#include <chrono>
#include <thread>

#include "platform/InstanceLock.h"

namespace qv {

// Calls the one-shot Acquire every 20 ms while it answers Busy, and gives up before a poll would
// overrun the deadline: with waitMs 50, tries run near 0, 20 and 40 ms.
InstanceLock::Result InstanceLock::Acquire(const std::string& folder, const std::string& name,
                                           int waitMs) {
  using Steady = std::chrono::steady_clock;
  constexpr auto kPoll = std::chrono::milliseconds(20);
  const auto deadline = Steady::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    const Result r = Acquire(folder, name);
    if (r != Result::Busy || Steady::now() + kPoll > deadline) return r;
    std::this_thread::sleep_for(kPoll);
  }
}

}  // namespace qv
