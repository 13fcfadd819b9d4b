#pragma once
// The worker that steps one animated object: it runs the object's step, then
// waits out the pause between steps, over and over, while it is running. It
// starts paused; the thread itself is made on the first Resume, so an object
// that is never started (or is stepped offline) costs no thread.
//
// Pause returns only once no step is in progress, so the owner may change
// the object freely while the worker is paused. A step that throws ends this
// worker alone; the object keeps its last state.
//
// Pause and End may also be called from the worker's own step: Pause then
// takes effect when that step returns, End lets the loop finish on its own,
// and destroying the worker from its own step leaves the thread to finish
// by itself (what the loop still touches is shared with it, not owned here).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "objects/StepPacer.h"

namespace qv {

class TObjectThread {
 public:
  enum class State : uint8_t { Paused, Running, Ended };
  static constexpr int kSleepMs = 5;

  // `step` is the owner's step (the object binds its own Step here).
  // `pacer` must outlive the thread.
  explicit TObjectThread(std::function<void()> step, StepPacer& pacer = StepPacer::System());
  ~TObjectThread();
  TObjectThread(const TObjectThread&) = delete;
  TObjectThread& operator=(const TObjectThread&) = delete;

  void Resume();
  void Pause();
  // Asks the worker to end, wakes it if paused or sleeping, and (unless
  // called from the worker itself) waits for it.
  void End();

  State GetState() const;
  bool Failed() const;
  uint64_t Steps() const;
  // No step is in progress and none starts before the next Resume.
  bool Quiet() const;

 private:
  struct Shared;
  static void Run(const std::shared_ptr<Shared>& s);
  bool OnWorker() const;

  std::shared_ptr<Shared> s_;
  std::thread thread_;
};

}  // namespace qv
