#pragma once
// The worker that steps one animated object: it runs the object's step, then
// sleeps 5 ms, over and over, while it is running. It starts paused; the
// thread itself is made on the first Resume, so an object that is never
// started (or is stepped offline) costs no thread.
//
// Pause returns only once no step is in progress, so the owner may change
// the object freely while the worker is paused. A step that throws ends this
// worker alone; the object keeps its last state.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace qv {

class TObjectThread {
 public:
  enum class State : uint8_t { Paused, Running, Ended };
  static constexpr int kSleepMs = 5;

  // `step` is the owner's step (the object binds its own Step here).
  explicit TObjectThread(std::function<void()> step);
  ~TObjectThread();  // End()
  TObjectThread(const TObjectThread&) = delete;
  TObjectThread& operator=(const TObjectThread&) = delete;

  void Resume();
  void Pause();
  // Asks the worker to end, wakes it if paused or sleeping, and waits for it.
  void End();

  State GetState() const { return state_.load(std::memory_order_acquire); }
  bool Failed() const { return failed_.load(std::memory_order_acquire); }
  uint64_t Steps() const { return steps_.load(std::memory_order_relaxed); }

 private:
  void Run();

  std::function<void()> step_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool inStep_ = false;  // guarded by mutex_
  std::atomic<State> state_{State::Paused};
  std::atomic<bool> failed_{false};
  std::atomic<uint64_t> steps_{0};
};

}  // namespace qv
