#include "objects/uObjectThread.h"

#include <chrono>

namespace qv {

TObjectThread::TObjectThread(std::function<void()> step) : step_(std::move(step)) {}

TObjectThread::~TObjectThread() { End(); }

void TObjectThread::Resume() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_.load(std::memory_order_relaxed) != State::Paused) return;
  state_.store(State::Running, std::memory_order_release);
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  cv_.notify_all();
}

void TObjectThread::Pause() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (state_.load(std::memory_order_relaxed) == State::Running)
    state_.store(State::Paused, std::memory_order_release);
  cv_.wait(lock, [this] { return !inStep_; });
}

void TObjectThread::End() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    state_.store(State::Ended, std::memory_order_release);
    cv_.notify_all();
  }
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TObjectThread::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    cv_.wait(lock, [this] { return state_.load(std::memory_order_relaxed) != State::Paused; });
    if (state_.load(std::memory_order_relaxed) == State::Ended) return;
    inStep_ = true;
    lock.unlock();
    bool ok = true;
    try {
      step_();
    } catch (...) {
      ok = false;
    }
    lock.lock();
    inStep_ = false;
    cv_.notify_all();  // a Pause may be waiting for the step to finish
    if (!ok) {
      failed_.store(true, std::memory_order_release);
      state_.store(State::Ended, std::memory_order_release);
      return;
    }
    steps_.fetch_add(1, std::memory_order_relaxed);
    // Sleep between steps; End wakes the sleep at once, Pause takes effect
    // at the next turn of the loop.
    cv_.wait_for(lock, std::chrono::milliseconds(kSleepMs),
                 [this] { return state_.load(std::memory_order_relaxed) == State::Ended; });
  }
}

}  // namespace qv
