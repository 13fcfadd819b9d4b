/*
 * Decides when each of up to eight project sounds plays. InitSoundSchedule must run first: it
 * registers each file with the player in slot order and sets a timer. RunSoundSchedule, called on
 * each pass, fires timers by play mode. Mode 0 plays once, looped; mode 1 waits a fresh random
 * delay between the two bounds each time; mode 2 repeats every MinDelay, compared with the tick
 * difference divided by 1000.
 */
#include "sound/uSoundSchedule.h"

#include <algorithm>
#include <filesystem>

#include "platform/Clock.h"
#include "platform/RandomSource.h"
#include "sound/uSoundEffect.h"

namespace qv {

namespace {

// r(n): 0..n-1, r(0) = 0. Spans wider than the generator's range are cut to
// it; no project holds delays that long.
int64_t RandomBelow(RandomSource& random, int64_t n) {
  if (n <= 0) return 0;
  return random.Random(static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)));
}

}  // namespace

int64_t TSoundSchedule::Draw(int32_t a, int32_t b) {
  // Swapped bounds are accepted: Draw(5, 2) gives 2 plus r(3), so 2 to 4; the upper bound is never
  // drawn, and Draw(3, 3) is 3.
  if (a <= b) return a + RandomBelow(random_, int64_t{b} - a);
  return b + RandomBelow(random_, int64_t{a} - b);
}

void TSoundSchedule::InitSoundSchedule(const std::array<TSoundParam, 8>& sounds, int count,
                                       TSoundEffect& player) {
  sounds_ = sounds;
  // The count is held to the eight timers, so a negative count schedules nothing.
  count_ = std::clamp(count, 0, 8);
  for (int i = 0; i < count_; ++i) {
    TSoundTimer& t = timers_[i];
    const TSoundParam& s = sounds_[i];
    t = TSoundTimer{};
    t.StartTime = clock_.Ticks();
    try {
      // The slot is taken before the file check, so slot i stays paired with sound i; a missing
      // file only leaves its timer disabled.
      player.AddSound(s.FileName);
      std::error_code ec;
      if (!std::filesystem::is_regular_file(s.FileName, ec)) continue;
      if (s.PlayMode == 1) t.Interval = Draw(s.MinDelay, s.MaxDelay);
      if (s.PlayMode == 2) t.Interval = s.MinDelay;
      t.Enabled = true;
    } catch (...) {
      // A load error disables just this sound, and the loop goes on to the next one.
      t.Enabled = false;
    }
  }
  ready_ = true;
}

void TSoundSchedule::RunSoundSchedule(TSoundEffect& player, const AfterTrigger& afterTrigger) {
  if (!ready_) return;
  try {
    for (int i = 0; i < count_; ++i) {
      TSoundTimer& t = timers_[i];
      const TSoundParam& s = sounds_[i];
      const uint32_t now = clock_.Ticks();
      // The tick wraps after 49 days; the difference stays right across it.
      const int64_t elapsed = static_cast<uint32_t>(now - t.StartTime) / 1000;
      if (!t.Enabled) continue;
      bool trigger = false;
      switch (s.PlayMode) {
        case 0:
          // Mode 0 fires only on the first pass that reaches it.
          if (!t.Started) t.Started = trigger = true;
          break;
        case 1:
          if (t.Interval <= elapsed) {
            t.StartTime = now;
            // Each firing draws a new interval, measured from now.
            t.Interval = Draw(s.MinDelay, s.MaxDelay);
            trigger = true;
          }
          break;
        case 2:
          if (s.MinDelay <= elapsed) {
            t.StartTime = now;
            trigger = true;
          }
          break;
        default:
          break;
      }
      if (!trigger) continue;
      player.PlaySlot(i, s.PlayMode == 0);
      // A true from afterTrigger ends this pass, so the remaining sounds wait for the next one.
      if (afterTrigger && afterTrigger()) return;
    }
  } catch (...) {
    // The rest of this pass waits for the next frame.
  }
}

}  // namespace qv
