// Resting weight, fade ramps and the weight through the display clock.
#include <gtest/gtest.h>

#include "objects/uAnimObject.h"

using namespace qv;

namespace {

TEST(Weight, RestingWeightFromOpacity) {
  const std::pair<int, int> cases[] = {{10, 255}, {5, 128}, {1, 26}, {0, 0},
                                       {3, 76},  // 76.5: ties to even
                                       {7, 178}, // 178.5
                                       {11, 255}, {-1, 0}};
  for (const auto& [opacity, weight] : cases)
    EXPECT_EQ(TAnimObject::RestingWeight(opacity), weight) << opacity;
}

TEST(Weight, FadeRamp) {
  struct Case {
    int ms, opacity, dur, weight;
  };
  const Case cases[] = {
      {500, 10, 2, 64},    // p 25
      {1000, 10, 2, 128},  // p 50, 127.5 -> 128
      {2000, 10, 2, 255},  // p 100
      {600, 10, 2, 76},    // p 30, 76.5 -> 76
      {0, 10, 2, 0},
      {2000, 5, 2, 128},   // ends at p 50, as the resting weight for 5
      {1000, 5, 2, 64},    // p 25
      {1500, 10, 3, 128},  // p 50
      {-100, 10, 2, 0},    // past the end of a fade-out: not below 0
      {2400, 10, 2, 255},  // beyond the ramp: not above 255
  };
  for (const Case& c : cases)
    EXPECT_EQ(TAnimObject::FadeWeight(c.ms, c.opacity, c.dur), c.weight)
        << c.ms << " " << c.opacity << " " << c.dur;
}

struct Fixture {
  VirtualClock clock{50};
  TAnimObject o{clock};
  explicit Fixture(const std::string& description) {
    o.ReadDescription(description);
    o.ImageWidth = o.ImageHeight = 10;
    o.SetScene(Rect{0, 0, 100, 100}, 100, 100);
    o.RestingAlpha = TAnimObject::RestingWeight(o.Opacity);
    o.MasterAlpha = o.RestingAlpha;
    o.Prepare();
  }
  void StepTo(int ms) {
    while (static_cast<int>(clock.Ticks() - 50) < ms) {
      clock.Advance(5);
      o.Step();
    }
  }
};

TEST(Fades, FadeInRampsThenStays) {
  Fixture f("[Obj0]\nAppearEffect=1\nAppearEffectDur=2\n");
  EXPECT_EQ(f.o.MasterAlpha, 0);  // nothing shows before the first step
  const std::pair<int, int> checks[] = {{500, 64}, {1000, 128}, {2000, 255}, {3000, 255}};
  for (const auto& [ms, weight] : checks) {
    f.StepTo(ms);
    EXPECT_EQ(f.o.MasterAlpha, weight) << ms;
  }
}

TEST(Fades, FadeInAfterADelayStartsWithTheShowing) {
  Fixture f("[Obj0]\nAppearEffect=1\nAppearEffectDur=2\nDisplaySec=3\nOpacity=5\n");
  f.StepTo(3000);
  EXPECT_TRUE(f.o.Showing);
  EXPECT_EQ(f.o.MasterAlpha, 0);
  f.StepTo(4000);
  EXPECT_EQ(f.o.MasterAlpha, 64);
  f.StepTo(6000);
  EXPECT_EQ(f.o.MasterAlpha, 128);
}

TEST(Fades, FadeOutOnlyForTimedShowings) {
  Fixture timed("[Obj0]\nDisplayDurationType=1\nDisplayDurationSec=10\nDisappearEffect=1\n"
                "Redisplay=0\n");
  timed.StepTo(7995);
  EXPECT_EQ(timed.o.MasterAlpha, 255);
  timed.StepTo(9000);
  EXPECT_EQ(timed.o.MasterAlpha, 128);
  timed.StepTo(10000);
  EXPECT_FALSE(timed.o.Showing);
  EXPECT_EQ(timed.o.MasterAlpha, 0);

  for (const char* type : {"0", "2"}) {
    Fixture f(std::string("[Obj0]\nDisplayDurationSec=10\nDisappearEffect=1\nDisplayDurationType=") +
              type + "\n");
    f.StepTo(9900);
    EXPECT_EQ(f.o.MasterAlpha, 255) << type;
  }
}

TEST(Fades, OtherEffectValuesDoNothing) {
  Fixture f("[Obj0]\nAppearEffect=2\nOpacity=7\n");
  f.StepTo(100);
  EXPECT_EQ(f.o.MasterAlpha, 178);
}

// Every showing fades in; one without a fade-in shows at the resting weight
// again after a fade-out.
TEST(Fades, RedisplayRestartsTheWeight) {
  Fixture in("[Obj0]\nAppearEffect=1\nDisappearEffect=1\nDisplayDurationType=1\n"
             "DisplayDurationSec=4\nRedisplayDelay=1\n");
  in.StepTo(4000);
  ASSERT_FALSE(in.o.Showing);
  in.StepTo(5000);
  EXPECT_TRUE(in.o.Showing);
  EXPECT_EQ(in.o.MasterAlpha, 0);
  in.StepTo(6000);
  EXPECT_EQ(in.o.MasterAlpha, 128);

  Fixture out("[Obj0]\nDisappearEffect=1\nDisplayDurationType=1\nDisplayDurationSec=4\n"
              "RedisplayDelay=1\n");
  out.StepTo(3995);
  EXPECT_LT(out.o.MasterAlpha, 5);
  out.StepTo(5000);
  EXPECT_TRUE(out.o.Showing);
  EXPECT_EQ(out.o.MasterAlpha, 255);
}

// A worker that gets no step during the whole fade-in (a stalled or stopped
// process) must not leave the object invisible: past the window it shows at
// its resting weight, as it would had it never started from 0.
TEST(Fades, MissedFadeInWindowShowsTheRestingWeight) {
  struct Case {
    const char* keys;
    int stepAt;  // ms of the first step after Prepare
    int weight;
  };
  const Case cases[] = {
      {"", 1500, 255},                                  // past the 1 s ramp
      {"Opacity=5\n", 5000, 128},
      {"DisplaySec=2\n", 3500, 255},                    // waiting, then late
      {"", 1000, 255},                                  // the ramp's last moment
      {"", 500, 128},                                   // inside the ramp: the ramp
      {"DisplayDurationType=1\nDisplayDurationSec=10\nDisappearEffect=1\n"
       "DisappearEffectDur=4\n", 7000, 191},             // the fade-out decides
  };
  for (const Case& c : cases) {
    Fixture f(std::string("[Obj0]\nAppearEffect=1\nAppearEffectDur=1\nRedisplay=0\n") + c.keys);
    f.clock.Advance(c.stepAt);
    f.o.Step();
    EXPECT_TRUE(f.o.Showing) << c.keys << c.stepAt;
    EXPECT_EQ(f.o.MasterAlpha, c.weight) << c.keys << c.stepAt;
  }
  // The same after a redisplay: hidden at 4 s, shown again at 5 s, next
  // step only at 7 s.
  Fixture f("[Obj0]\nAppearEffect=1\nAppearEffectDur=1\nDisplayDurationType=1\n"
            "DisplayDurationSec=4\nRedisplayDelay=1\nOpacity=7\n");
  f.StepTo(4000);
  ASSERT_FALSE(f.o.Showing);
  f.clock.Advance(3000);
  f.o.Step();
  EXPECT_TRUE(f.o.Showing);
  EXPECT_EQ(f.o.MasterAlpha, 178);
}

TEST(Fades, ZeroLengthFadesAreNoFades) {
  Fixture f("[Obj0]\nAppearEffect=1\nAppearEffectDur=0\nDisappearEffect=1\nDisappearEffectDur=0\n"
            "DisplayDurationType=1\nDisplayDurationSec=1\n");
  f.StepTo(995);
  EXPECT_EQ(f.o.MasterAlpha, 255);
}

}  // namespace
