// The sound timetable on a virtual clock with a recording player.
#include <gtest/gtest.h>

#include <set>

#include "FakeSound.h"
#include "platform/Clock.h"
#include "platform/RandomSource.h"
#include "sound/uSoundEffect.h"
#include "sound/uSoundSchedule.h"
#include "support/TempDir.h"

namespace qv {
namespace {

// Builds a schedule over a virtual clock and a fixed-seed random source, with a player on
// recording outputs. Sounds are added first with Add, then Init creates all three, and Run drives
// passes. out_.Now points at now_, which Run sets from the clock before each pass, so each
// recorded play carries its virtual time.
class SoundScheduleTest : public ::testing::Test {
 protected:
  // Adds a sound whose file exists (unless `present` is false).
  void Add(int32_t mode, int32_t minDelay, int32_t maxDelay, bool present = true) {
    const std::string path = dir_ / ("sound" + std::to_string(count_) + ".wav");
    if (present) test::WriteFile(path, "RIFF");
    sounds_[count_++] = TSoundParam{path, mode, minDelay, maxDelay};
  }
  void Init(uint32_t start = 0) {
    clock_ = std::make_unique<VirtualClock>(start);
    now_ = start;
    out_.Now = &now_;
    player_ = std::make_unique<TSoundEffect>(out_);
    schedule_ = std::make_unique<TSoundSchedule>(*clock_, random_);
    schedule_->InitSoundSchedule(sounds_, count_, *player_);
  }
  // Runs passes every `stepMs` for `totalMs`, starting with one at set-up.
  void Run(uint32_t totalMs, uint32_t stepMs) {
    // One pass runs at the start, then one after each step while it stays within totalMs.
    // Run(1000, 32) runs passes at 0, 32, ... 992, thirty-two in all, and Run(0, 100) runs one.
    for (uint32_t t = 0;; t += stepMs) {
      now_ = clock_->Ticks();
      schedule_->RunSoundSchedule(*player_);
      if (t + stepMs > totalMs) break;
      clock_->Advance(stepMs);
    }
  }
  std::vector<uint32_t> TicksOf(int slot) const {
    std::vector<uint32_t> t;
    for (const auto& p : out_.Plays)
      if (p.Slot == slot) t.push_back(p.Tick);
    return t;
  }

  test::TempDir dir_;
  std::array<TSoundParam, 8> sounds_{};
  int count_ = 0;
  test::FakeOutputs out_;
  uint32_t now_ = 0;
  RandomSource random_{42};
  std::unique_ptr<VirtualClock> clock_;
  std::unique_ptr<TSoundEffect> player_;
  std::unique_ptr<TSoundSchedule> schedule_;
};

TEST_F(SoundScheduleTest, FixedIntervalFirstSoundsOneIntervalAfterSetUp) {
  // Mode 2 repeats every minDelay seconds, the first time one interval after set-up, and does not
  // use maxDelay.
  Add(2, 3, 99);
  Init();
  Run(9500, 100);
  EXPECT_EQ(TicksOf(0), (std::vector<uint32_t>{3000, 6000, 9000}));
  EXPECT_FALSE(out_.Plays[0].Loop);
}

TEST_F(SoundScheduleTest, FixedIntervalCountsWholeSecondsAcrossTheTickWrap) {
  Add(2, 5, 0);
  // The expected ticks wrap past 2^32 the same way the clock does.
  Init(0xFFFFF000u);  // the tick wraps 4096 ms after set-up
  Run(10000, 250);
  EXPECT_EQ(TicksOf(0), (std::vector<uint32_t>{0xFFFFF000u + 5000, 0xFFFFF000u + 10000}));
}

TEST_F(SoundScheduleTest, RandomIntervalDrawsFromTheSmallerToBelowTheLargerBound) {
  struct Case {
    int32_t Min, Max;
    std::set<uint32_t> Seconds;
  };
  // Bounds in either order give whole seconds from the smaller one up to one below the larger;
  // equal bounds give that value. last starts at 0, the set-up time, so the first gap counts too.
  const Case cases[] = {{5, 10, {5, 6, 7, 8, 9}}, {10, 5, {5, 6, 7, 8, 9}}, {7, 7, {7}}};
  for (const Case& c : cases) {
    count_ = 0;
    out_.Plays.clear();
    Add(1, c.Min, c.Max);
    Init();
    Run(600000, 100);
    const auto ticks = TicksOf(0);
    ASSERT_GT(ticks.size(), 60u);
    std::set<uint32_t> seen;
    uint32_t last = 0;
    for (uint32_t t : ticks) {
      EXPECT_EQ((t - last) % 1000, 0u);  // intervals are whole seconds
      seen.insert((t - last) / 1000);
      last = t;
    }
    EXPECT_EQ(seen, c.Seconds) << c.Min << ".." << c.Max;
  }
}

TEST_F(SoundScheduleTest, FixedIntervalZeroSoundsEveryFrame) {
  Add(2, 0, 0);
  Init();
  Run(1000, 32);
  EXPECT_EQ(TicksOf(0).size(), 32u);  // every pass, the one at set-up too
}

TEST_F(SoundScheduleTest, ContinuousSoundStartsOnceAndLoops) {
  Add(0, 0, 0);
  Init();
  Run(20000, 100);
  ASSERT_EQ(out_.Plays.size(), 1u);
  EXPECT_EQ(out_.Plays[0].Tick, 0u);
  EXPECT_TRUE(out_.Plays[0].Loop);
}

TEST_F(SoundScheduleTest, MissingOrUnloadableSoundsKeepTheOthersSlots) {
  Add(0, 0, 0);
  Add(2, 0, 0, false);  // never extracted
  Add(2, 0, 0);
  Add(2, 0, 0);
  out_.Unloadable.insert(sounds_[3].FileName);
  Init();
  // The sound whose file was never written and the one that fails to load have their timers off.
  // They still take slots 1 and 3, so SlotCount is 4 and the others keep their slot numbers.
  EXPECT_FALSE(schedule_->Timer(1).Enabled);
  EXPECT_FALSE(schedule_->Timer(3).Enabled);
  Run(0, 100);
  ASSERT_EQ(out_.Plays.size(), 2u);
  EXPECT_EQ(out_.Plays[0].Slot, 0);
  EXPECT_EQ(out_.Plays[1].Slot, 2);
  EXPECT_EQ(player_->SlotCount(), 4);
}

TEST_F(SoundScheduleTest, UnknownPlayModesNeverSound) {
  Add(3, 0, 0);
  Add(-1, 0, 0);
  Add(1000, 1, 1);
  Init();
  Run(30000, 100);
  EXPECT_TRUE(out_.Plays.empty());
}

TEST_F(SoundScheduleTest, ClosingInTheMiddleOfAPassStopsIt) {
  Add(2, 0, 0);
  Add(2, 0, 0);
  Add(2, 0, 0);
  Init();
  int triggers = 0;
  // The pass ends once the callback returns true, which here follows the second sound.
  schedule_->RunSoundSchedule(*player_, [&] { return ++triggers == 2; });
  EXPECT_EQ(out_.Plays.size(), 2u);  // the third waits
  EXPECT_EQ(triggers, 2);
}

TEST_F(SoundScheduleTest, AFailingTriggerEndsOnlyThisPass) {
  Add(2, 0, 0);
  Add(2, 0, 0);
  Init();
  out_.FailPlay = true;
  // A throwing play ends the first pass without a record. The next pass, with plays allowed again,
  // sounds both in slot order.
  schedule_->RunSoundSchedule(*player_);
  out_.FailPlay = false;
  schedule_->RunSoundSchedule(*player_);
  ASSERT_EQ(out_.Plays.size(), 2u);
  EXPECT_EQ(out_.Plays[0].Slot, 0);
  EXPECT_EQ(out_.Plays[1].Slot, 1);
}

TEST_F(SoundScheduleTest, InFallbackTheTimetableRunsButOnlySlotZeroSounds) {
  Add(2, 1, 0);
  Add(2, 1, 0);
  // No output opens, so the player is in fallback. Slot 1's timer still runs, but only slot 0 is
  // heard, through the voice at volume -1.
  out_ = test::FakeOutputs(0);
  Init();
  EXPECT_TRUE(schedule_->Timer(1).Enabled);
  Run(3000, 100);
  EXPECT_EQ(TicksOf(0), (std::vector<uint32_t>{1000, 2000, 3000}));
  EXPECT_EQ(out_.Plays.size(), 3u);
  EXPECT_EQ(out_.Plays[0].Volume, -1);
}

TEST_F(SoundScheduleTest, NothingBeforeSetUpOrWithoutSounds) {
  Init();
  Run(5000, 100);
  RandomSource r(1);
  VirtualClock c;
  // A schedule that never had InitSoundSchedule called reports not ready and plays nothing when
  // run.
  TSoundSchedule idle(c, r);
  idle.RunSoundSchedule(*player_);
  EXPECT_FALSE(idle.Ready());
  EXPECT_TRUE(out_.Plays.empty());
}

}  // namespace
}  // namespace qv
