#pragma once
// A step pacer that the test releases by hand: the worker's sleep between
// steps lasts until Release, so steps are counted per sleep, not per time.
#include <atomic>
#include <chrono>
#include <thread>

#include "objects/StepPacer.h"

namespace qvtest {

class ManualPacer final : public qv::StepPacer {
 public:
  void Sleep(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, int ms,
             const std::function<bool()>& woken) override {
    mutex_.store(lock.mutex());
    cv_.store(&cv);
    lastMs_.store(ms);
    const uint64_t ticket = sleeps_.fetch_add(1) + 1;
    cv.wait(lock, [&] { return woken() || released_.load() >= ticket; });
  }

  // Sleeps begun so far (each after one step).
  uint64_t Sleeps() const { return sleeps_.load(); }
  int LastMs() const { return lastMs_.load(); }

  // Waits (without any time limit that matters) until `n` sleeps have begun.
  bool AwaitSleeps(uint64_t n) const {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sleeps_.load() < n)
      if (std::chrono::steady_clock::now() > limit) return false;
      else std::this_thread::yield();
    return true;
  }

  // Ends the sleep in progress (the worker then takes its next step).
  void Release() {
    std::mutex* m = mutex_.load();
    if (!m) return;
    std::lock_guard<std::mutex> lock(*m);
    released_.store(sleeps_.load());
    cv_.load()->notify_all();
  }

 private:
  std::atomic<std::mutex*> mutex_{nullptr};
  std::atomic<std::condition_variable*> cv_{nullptr};
  std::atomic<int> lastMs_{0};
  std::atomic<uint64_t> sleeps_{0};
  std::atomic<uint64_t> released_{0};
};

}  // namespace qvtest
