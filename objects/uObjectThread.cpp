#include "objects/uObjectThread.h"

#include <condition_variable>
#include <mutex>

namespace qv {

// Everything the loop touches. The thread holds its own reference, so the
// loop may finish after the TObjectThread that started it is gone.
struct TObjectThread::Shared {
  std::function<void()> step;
  StepPacer* pacer;
  std::mutex mutex;
  std::condition_variable cv;
  std::thread::id worker;  // guarded by mutex; set when the loop starts
  bool inStep = false;     // guarded by mutex
  std::atomic<State> state{State::Paused};
  std::atomic<bool> failed{false};
  std::atomic<uint64_t> steps{0};
};

TObjectThread::TObjectThread(std::function<void()> step, StepPacer& pacer)
    : s_(std::make_shared<Shared>()) {
  s_->step = std::move(step);
  s_->pacer = &pacer;
}

TObjectThread::~TObjectThread() {
  End();
  // Destroyed from its own step: the loop ends by itself once the step returns.
  if (thread_.joinable()) thread_.detach();
}

TObjectThread::State TObjectThread::GetState() const {
  return s_->state.load(std::memory_order_acquire);
}
bool TObjectThread::Failed() const { return s_->failed.load(std::memory_order_acquire); }
uint64_t TObjectThread::Steps() const { return s_->steps.load(std::memory_order_relaxed); }

bool TObjectThread::Quiet() const {
  std::lock_guard<std::mutex> lock(s_->mutex);
  return s_->state.load(std::memory_order_relaxed) != State::Running && !s_->inStep;
}

bool TObjectThread::OnWorker() const { return s_->worker == std::this_thread::get_id(); }

void TObjectThread::Resume() {
  std::lock_guard<std::mutex> lock(s_->mutex);
  if (s_->state.load(std::memory_order_relaxed) != State::Paused) return;
  s_->state.store(State::Running, std::memory_order_release);
  // Made under the lock, which the loop takes first: thread_ is set before
  // the worker can look at anything.
  if (!thread_.joinable()) thread_ = std::thread([s = s_] { Run(s); });
  s_->cv.notify_all();
}

void TObjectThread::Pause() {
  std::unique_lock<std::mutex> lock(s_->mutex);
  if (s_->state.load(std::memory_order_relaxed) == State::Running)
    s_->state.store(State::Paused, std::memory_order_release);
  if (OnWorker()) return;  // the step in progress is the caller's own
  s_->cv.wait(lock, [this] { return !s_->inStep; });
}

void TObjectThread::End() {
  {
    std::lock_guard<std::mutex> lock(s_->mutex);
    s_->state.store(State::Ended, std::memory_order_release);
    s_->cv.notify_all();
    if (OnWorker()) return;
  }
  if (thread_.joinable()) thread_.join();
}

void TObjectThread::Run(const std::shared_ptr<Shared>& s) {
  std::unique_lock<std::mutex> lock(s->mutex);
  s->worker = std::this_thread::get_id();
  const auto ended = [&s] { return s->state.load(std::memory_order_relaxed) == State::Ended; };
  for (;;) {
    s->cv.wait(lock, [&s] { return s->state.load(std::memory_order_relaxed) != State::Paused; });
    if (ended()) return;
    s->inStep = true;
    lock.unlock();
    bool ok = true;
    try {
      s->step();
    } catch (...) {
      ok = false;
    }
    lock.lock();
    s->inStep = false;
    s->cv.notify_all();  // a Pause may be waiting for the step to finish
    if (!ok) {
      s->failed.store(true, std::memory_order_release);
      s->state.store(State::Ended, std::memory_order_release);
      return;
    }
    s->steps.fetch_add(1, std::memory_order_relaxed);
    if (ended()) return;
    // End wakes the sleep at once; Pause takes effect at the next turn.
    s->pacer->Sleep(lock, s->cv, kSleepMs, ended);
  }
}

}  // namespace qv
