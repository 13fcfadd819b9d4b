#pragma once
// Runs a GIF timeline and hands every due frame to the main thread. With a
// thread, the painter waits out each frame's delay on its own, publishes
// the frame that is due and waits until the main thread has painted it
// (between two engine frames, so no half-painted frame is ever drawn).
// Offline, the main thread polls the timeline at its clock's time instead.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "objects/GifTimeline.h"
#include "platform/Clock.h"

namespace qv {

class GifPainter {
 public:
  GifPainter() = default;
  ~GifPainter() { Stop(); }
  GifPainter(const GifPainter&) = delete;
  GifPainter& operator=(const GifPainter&) = delete;

  // Frame 0 is on the canvas now; `timeline` is started. `clock` must
  // outlive the painter.
  void Start(const GifTimeline& timeline, Clock& clock, bool threaded);
  // Wakes a waiting painter and returns once it has stopped.
  void Stop();

  // Main thread, threaded mode: the frame to paint now, if any; call Done
  // once it is painted.
  std::optional<GifDue> Pending();
  void Done();
  // Offline mode: the frame due at the clock's time, if any.
  std::optional<GifDue> PollOffline();

  bool Threaded() const { return thread_.joinable(); }

 private:
  void Run();

  GifTimeline timeline_;
  Clock* clock_ = nullptr;
  bool offline_ = false;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stop_ = false;  // guarded by mutex_
  GifDue due_;         // guarded by mutex_
  std::atomic<bool> pending_{false};
};

}  // namespace qv
