/*
 * Checks the sound-effect player and the background music against recording fakes. The tests cover
 * how a percentage volume becomes an attenuation and then a mixer level. They cover playing on
 * eight separate outputs or, when one output cannot be opened, on a single fallback voice. They
 * also cover music that reopens itself each time it ends.
 */
#include <gtest/gtest.h>

#include "FakeSound.h"
#include "sound/uBackgroundMusic.h"
#include "sound/uSoundEffect.h"

namespace qv {
namespace {

using test::FakeMusic;
using test::FakeOutputs;

// SoundAttenuation gives 40 per percent away from 100 and is not held itself, so 150 gives 2000
// and -200 gives -12000. MixerVolume holds it, so those map to 128 and 0. For 80, the attenuation
// is -800, and 128 x 10^-0.4 = 50.96, which rounds to 51.
TEST(SoundVolume, AttenuationAndMixerVolumeTable) {
  struct Case {
    int32_t Percent, Attenuation;
    int Mixer;
  };
  // 128 x 10^(att / 2000), rounded; the attenuation is held to -10000..0.
  const Case cases[] = {
      {100, 0, 128}, {90, -400, 81}, {80, -800, 51}, {75, -1000, 40},  {60, -1600, 20},
      {50, -2000, 13}, {25, -3000, 4}, {10, -3600, 2},  {0, -4000, 1},   {150, 2000, 128},
      {-100, -8000, 0}, {-200, -12000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SoundAttenuation(c.Percent), c.Attenuation) << c.Percent;
    EXPECT_EQ(MixerVolume(SoundAttenuation(c.Percent)), c.Mixer) << c.Percent;
  }
}

TEST(SoundEffect, EightOutputsPlayTogetherAtOneVolume) {
  FakeOutputs out;
  {
    TSoundEffect player(out);
    EXPECT_EQ(player.Mode(), smOutputs);
    // The default of 80 is why each play below carries mixer volume 51.
    EXPECT_EQ(player.Volume(), 80);
    for (int i = 0; i < 8; ++i) player.AddSound("s" + std::to_string(i));
    for (int i = 0; i < 8; ++i) player.PlaySlot(i, i == 3);
    ASSERT_EQ(out.Plays.size(), 8u);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(out.Plays[i].Slot, i);
      EXPECT_EQ(out.Plays[i].Volume, 51);
      EXPECT_EQ(out.Plays[i].Loop, i == 3);
    }
    // Clearing here leaves only what destruction logs.
    out.Log.clear();
  }
  // Destruction stops every output, then releases them from the last.
  const std::vector<std::string> expected = {"stop 0",    "stop 1",    "stop 2",    "stop 3",
                                             "stop 4",    "stop 5",    "stop 6",    "stop 7",
                                             "release 7", "release 6", "release 5", "release 4",
                                             "release 3", "release 2", "release 1", "release 0"};
  EXPECT_EQ(out.Log, expected);
}

TEST(SoundEffect, FifthOutputFailingFallsBackToSlotZeroOnly) {
  FakeOutputs out(4);
  TSoundEffect player(out);
  EXPECT_EQ(player.Mode(), smFallback);
  // The fifth open was the last tried.
  EXPECT_EQ(out.Log.back(), "open 4");
  out.Unloadable.insert("missing.wav");
  EXPECT_NO_THROW(player.AddSound("missing.wav"));  // read only when played
  player.AddSound("b.wav");
  // In fallback only slot 0 sounds. Slot 1 is dropped, and slot 0 plays through the voice by its
  // path, so the unloadable file raises nothing.
  player.PlaySlot(1, false);
  player.PlaySlot(0, true);
  ASSERT_EQ(out.Plays.size(), 1u);
  EXPECT_EQ(out.VoicePaths, std::vector<std::string>{"missing.wav"});
  EXPECT_EQ(out.Plays[0].Volume, -1);  // unmixed, at the file's own volume
  EXPECT_TRUE(out.Plays[0].Loop);
  out.Log.clear();
  player.StopAll();
  EXPECT_EQ(out.Log, std::vector<std::string>{"voice stop"});
}

TEST(SoundEffect, SlotsBeyondTheLastAddedDoNothing) {
  // With no openable outputs the player is in fallback. In both modes, a slot before any sound is
  // added, past the last one or negative plays nothing.
  for (int openable : {8, 0}) {
    FakeOutputs out(openable);
    TSoundEffect player(out);
    player.PlaySlot(0, false);
    player.AddSound("a");
    player.PlaySlot(1, false);
    player.PlaySlot(-1, false);
    EXPECT_TRUE(out.Plays.empty()) << openable;
  }
}

TEST(SoundEffect, VolumeTakesEffectAtTheNextPlay) {
  FakeOutputs out;
  TSoundEffect player(out);
  player.AddSound("a");
  player.SetVolume(0);
  player.PlaySlot(0, false);
  player.SetVolume(100);
  EXPECT_EQ(out.Plays.size(), 1u);  // nothing replayed by the change itself
  player.PlaySlot(0, false);
  ASSERT_EQ(out.Plays.size(), 2u);
  EXPECT_EQ(out.Plays[0].Volume, 1);  // -40 dB, quiet but not silent
  EXPECT_EQ(out.Plays[1].Volume, 128);
}

TEST(SoundEffect, FailedLoadKeepsTheSlotTaken) {
  FakeOutputs out;
  out.Unloadable.insert("bad");
  TSoundEffect player(out);
  // The load throws, yet its slot stays counted, so the next sound lands in slot 1.
  EXPECT_THROW(player.AddSound("bad"), std::runtime_error);
  player.AddSound("good");
  EXPECT_EQ(player.SlotCount(), 2);
  player.PlaySlot(1, false);
  ASSERT_EQ(out.Plays.size(), 1u);
  EXPECT_EQ(out.Plays[0].Slot, 1);
}

TEST(BackgroundMusic, RestartsAtItsEndAtTheSameVolumeForEver) {
  FakeMusic out;
  // The volume 70 reaches the output as 700 and is set again on every reopen. Each notice at the
  // end reopens and replays the music, so three ends give four opens.
  TBackgroundMusic music(out, 70);
  ASSERT_TRUE(music.PlayMusic("music.mid"));
  out.Finish(false);  // a notice short of the end changes nothing
  music.Poll();
  EXPECT_EQ(out.Opens, 1);
  for (int i = 0; i < 3; ++i) {
    out.Finish();
    music.Poll();
  }
  music.Poll();  // no notice pending
  EXPECT_EQ(out.Opens, 4);
  EXPECT_EQ(out.PlayCount, 4);
  EXPECT_EQ(music.Restarts(), 3);
  EXPECT_EQ(out.Volumes, std::vector<int>(4, 700));
  EXPECT_TRUE(music.Playing());
}

TEST(BackgroundMusic, AFileThatCannotBeOpenedLeavesTheShowSilent) {
  FakeMusic out;
  TBackgroundMusic music(out, 100);
  EXPECT_FALSE(music.PlayMusic(""));  // the header names no music file
  EXPECT_FALSE(music.Playing());
  out.Finish();
  music.Poll();
  EXPECT_EQ(out.PlayCount, 0);
  // A restart that fails leaves the music off.
  ASSERT_TRUE(music.PlayMusic("m.ogg"));
  out.Missing.insert("m.ogg");
  out.Finish();
  music.Poll();
  EXPECT_FALSE(music.Playing());
  EXPECT_EQ(out.PlayCount, 1);
}

}  // namespace
}  // namespace qv
