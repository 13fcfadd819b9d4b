/*
 * Runs a GifTimeline either from a worker thread or, offline, from PollOffline on the main thread.
 * The worker writes due_ under mutex_ and then sets pending_. Done clears it and wakes the worker,
 * which only then starts the next frame's wait, so a published frame is not replaced before Done.
 */
#include "objects/GifPainter.h"

#include <algorithm>
#include <chrono>

namespace qv {

void GifPainter::Start(const GifTimeline& timeline, Clock& clock, bool threaded) {
  // Stopping first means a second Start does not leave a thread running on the old timeline.
  Stop();
  timeline_ = timeline;
  clock_ = &clock;
  offline_ = !threaded;
  // A timeline that is already finished starts no thread, so Threaded() reports false.
  if (threaded && !timeline_.Finished()) thread_ = std::thread([this] { Run(); });
}

void GifPainter::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    cv_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  stop_ = false;
  // Reset after the join, so the next Start begins with no stop request and no stale pending
  // frame.
  pending_.store(false, std::memory_order_relaxed);
  offline_ = false;
}

std::optional<GifDue> GifPainter::Pending() {
  if (!pending_.load(std::memory_order_acquire)) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  return due_;
}

void GifPainter::Done() {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.store(false, std::memory_order_release);
  cv_.notify_all();
}

std::optional<GifDue> GifPainter::PollOffline() {
  if (!offline_ || !clock_) return std::nullopt;
  const uint32_t now = clock_->Ticks();
  if (!timeline_.IsDue(now)) return std::nullopt;
  const GifDue due = timeline_.Take(now);
  timeline_.Schedule(now);
  return due;
}

void GifPainter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_ && !timeline_.Finished()) {
    const int32_t left = static_cast<int32_t>(timeline_.Deadline() - clock_->Ticks());
    if (left > 0) {
      // Waits are cut into short slices so that a clock other than the
      // system's (a virtual one in tests) is followed too.
      cv_.wait_for(lock, std::chrono::milliseconds(std::min(left, 50)));
      continue;
    }
    due_ = timeline_.Take(clock_->Ticks());
    pending_.store(true, std::memory_order_release);
    cv_.wait(lock, [this] { return stop_ || !pending_.load(std::memory_order_relaxed); });
    // The next wait is measured from when the frame was painted, not from the old deadline.
    timeline_.Schedule(clock_->Ticks());
  }
}

}  // namespace qv
