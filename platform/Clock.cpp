/*
 * Time sources. SystemClock reads the platform's millisecond tick count on Windows or the steady
 * clock elsewhere, and gets the time of day through each platform's reentrant localtime call.
 * VirtualClock builds its time of day from a stored base plus its own ticks.
 */
#include "platform/Clock.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <chrono>
#include <ctime>

namespace qv {

uint32_t SystemClock::Ticks() const {
#ifdef _WIN32
  return GetTickCount();  // the system's own millisecond tick count
#else
  using namespace std::chrono;
  // Cut to 32 bits, so the count wraps like the Windows tick count.
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
#endif
}

TimeOfDay SystemClock::LocalTime() const {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  // The milliseconds come from the same reading as the seconds, so the two agree.
  const int ms = static_cast<int>(
      duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return TimeOfDay{tm.tm_hour, tm.tm_min, tm.tm_sec, ms};
}

SystemClock& SystemClock::Instance() {
  // Built once, on the first call; since C++11 that first construction is thread-safe.
  static SystemClock clock;
  return clock;
}

TimeOfDay VirtualClock::LocalTime() const {
  const int64_t dayMs = 24ll * 3600 * 1000;
  int64_t ms = ((static_cast<int64_t>(base_.Hour) * 60 + base_.Minute) * 60 + base_.Second) * 1000 +
               base_.Millisecond + Ticks();
  // Wraps past midnight: a base of 23:59:59.500 plus 1000 ticks gives 86,400,500 ms, which becomes
  // 500, that is 00:00:00.500.
  ms %= dayMs;
  TimeOfDay t;
  t.Millisecond = static_cast<int>(ms % 1000);
  t.Second = static_cast<int>(ms / 1000 % 60);
  t.Minute = static_cast<int>(ms / 60000 % 60);
  t.Hour = static_cast<int>(ms / 3600000);
  return t;
}

}  // namespace qv
