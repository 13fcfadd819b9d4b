#pragma once
// A value shared between an object's worker thread and the frame loop: every
// read and write is one whole relaxed atomic access. Readers may see values
// of different steps side by side, never a torn value.
#include <atomic>

namespace qv {

template <typename T>
class Relaxed {
 public:
  Relaxed(T v = T{}) : v_(v) {}
  Relaxed(const Relaxed&) = delete;
  Relaxed& operator=(const Relaxed&) = delete;

  operator T() const { return v_.load(std::memory_order_relaxed); }
  T Get() const { return v_.load(std::memory_order_relaxed); }
  Relaxed& operator=(T v) {
    v_.store(v, std::memory_order_relaxed);
    return *this;
  }

 private:
  std::atomic<T> v_;
  static_assert(std::atomic<T>::is_always_lock_free, "shared values must be lock-free");
};

}  // namespace qv
