#pragma once
// The time source of the core. The saver uses SystemClock (the monotonic
// millisecond tick count and the local wall clock); tests and offline
// rendering use VirtualClock, which moves only when told to.
#include <atomic>
#include <cstdint>

namespace qv {

struct TimeOfDay {
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; wraps like a 32-bit tick count.
  virtual uint32_t Ticks() const = 0;
  // Local time of day.
  virtual TimeOfDay LocalTime() const = 0;
};

class SystemClock final : public Clock {
 public:
  uint32_t Ticks() const override;
  TimeOfDay LocalTime() const override;
  // One instance for the whole process.
  static SystemClock& Instance();
};

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(uint32_t start = 0) : ticks_(start) {}
  uint32_t Ticks() const override { return ticks_.load(std::memory_order_relaxed); }
  TimeOfDay LocalTime() const override;
  void Advance(uint32_t ms) { ticks_.fetch_add(ms, std::memory_order_relaxed); }
  // The time of day at tick 0; LocalTime() adds the ticks that passed since.
  void SetTimeOfDay(TimeOfDay t) { base_ = t; }

 private:
  std::atomic<uint32_t> ticks_;
  TimeOfDay base_{};
};

}  // namespace qv
