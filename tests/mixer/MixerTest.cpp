// The sound player and the music on the real mixer, under SDL's dummy audio
// driver: what the mixer sends to the device is caught after mixing and
// measured.
#include <gtest/gtest.h>
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/MidiWriter.h"
#include "platform/WavFile.h"
#include "platform/sound/MixerDevice.h"
#include "platform/sound/MixerMusic.h"
#include "platform/sound/MixerOutputs.h"
#include "sound/uBackgroundMusic.h"
#include "sound/uSoundEffect.h"
#include "support/TempDir.h"
#include "support/Env.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

// A sine of `amplitude` at 440 Hz, stereo, 44.1 kHz.
WavData Sine(double seconds, int amplitude) {
  WavData w;
  const int n = static_cast<int>(seconds * w.Rate);
  for (int i = 0; i < n; ++i) {
    const auto s = static_cast<int16_t>(std::lround(amplitude * std::sin(i * 2 * M_PI * 440 / w.Rate)));
    w.Samples.push_back(s);
    w.Samples.push_back(s);
  }
  return w;
}

// Catches the mixed output while the mixer is open.
class Capture {
 public:
  Capture() {
    open_ = MixerDevice::Acquire();
    if (open_) Mix_SetPostMix(&Capture::Hook, this);
  }
  ~Capture() {
    if (!open_) return;
    Mix_SetPostMix(nullptr, nullptr);
    MixerDevice::Release();
  }
  bool Open() const { return open_; }
  void Clear() {
    std::lock_guard<std::mutex> l(m_);
    samples_.clear();
  }
  // Waits until `ms` of output have been caught.
  std::vector<int16_t> Take(int ms) {
    const size_t want = size_t(MixerDevice::kRate) * MixerDevice::kChannels * ms / 1000;
    for (int i = 0; i < 400; ++i) {
      {
        std::lock_guard<std::mutex> l(m_);
        if (samples_.size() >= want) return samples_;
      }
      std::this_thread::sleep_for(10ms);
    }
    std::lock_guard<std::mutex> l(m_);
    return samples_;
  }

 private:
  static void SDLCALL Hook(void* self, Uint8* stream, int len) {
    auto* c = static_cast<Capture*>(self);
    std::lock_guard<std::mutex> l(c->m_);
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    c->samples_.insert(c->samples_.end(), s, s + len / 2);
  }

  bool open_ = false;
  std::mutex m_;
  std::vector<int16_t> samples_;
};

int Peak(const std::vector<int16_t>& s) {
  int p = 0;
  for (int16_t v : s) p = std::max(p, std::abs(int(v)));
  return p;
}

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Before the capture opens the device: without a sound card the default
    // drivers all fail.
    test::SetEnv("SDL_AUDIODRIVER", "dummy", false);
    capture_.emplace();
    if (!capture_->Open()) GTEST_SKIP() << "no audio driver";
  }
  test::TempDir dir_;
  std::optional<Capture> capture_;
};

TEST_F(MixerTest, PlayedSoundIsHeardAndVolumeFiftyIsQuieterByTheTable) {
  const std::string wav = dir_ / "sine.wav";
  WriteWav16(wav, Sine(2.0, 16000));
  MixerOutputs outputs;
  TSoundEffect player(outputs);
  ASSERT_EQ(player.Mode(), smOutputs);
  player.AddSound(wav);
  capture_->Clear();
  player.SetVolume(100);
  player.PlaySlot(0, false);
  const int loud = Peak(capture_->Take(300));
  player.StopAll();
  std::this_thread::sleep_for(50ms);
  capture_->Clear();
  player.SetVolume(50);
  player.PlaySlot(0, false);
  const int quiet = Peak(capture_->Take(300));
  EXPECT_NEAR(loud, 16000, 200);
  // 50 % is -20 dB: 13 of 128 on the mixer's scale.
  EXPECT_NEAR(double(quiet) / loud, 13.0 / 128.0, 0.003) << quiet << " / " << loud;
}

TEST_F(MixerTest, EightSlotsSoundAtOnce) {
  MixerOutputs outputs;
  TSoundEffect player(outputs);
  for (int i = 0; i < 8; ++i) {
    const std::string wav = dir_ / ("s" + std::to_string(i) + ".wav");
    WriteWav16(wav, Sine(1.0, 2000));
    player.AddSound(wav);
  }
  player.SetVolume(100);
  capture_->Clear();
  for (int i = 0; i < 8; ++i) player.PlaySlot(i, true);
  // The same sine on eight channels adds up.
  EXPECT_GT(Peak(capture_->Take(300)), 8 * 2000 - 400);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(Mix_Playing(i)) << i;
}

TEST_F(MixerTest, BadSoundFilesFailToLoadAndKeepTheirSlots) {
  const std::string good = dir_ / "good.wav";
  WriteWav16(good, Sine(0.5, 8000));
  std::string whole;
  {
    std::ifstream f(good, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  test::WriteFile(dir_ / "text.wav", "these are not samples\n");
  test::WriteFile(dir_ / "truncated.wav", whole.substr(0, 30));
  test::WriteFile(dir_ / "garbage.mid", "MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk\xFF\xFF\xFF\xFF\x90\x90");
  // A "sound" of 2 GB (sparse): refused before anything is read.
  {
    std::ofstream(dir_ / "huge.wav") << "RIFF";
    std::filesystem::resize_file(dir_ / "huge.wav", 2ull << 30);
  }
  MixerOutputs outputs;
  TSoundEffect player(outputs);
  for (const char* name : {"text.wav", "truncated.wav", "garbage.mid", "huge.wav", "none.wav"}) {
    try {
      player.AddSound(dir_ / name);
      ADD_FAILURE() << name << " loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
  player.AddSound(good);
  EXPECT_EQ(player.SlotCount(), 6);
  capture_->Clear();
  player.SetVolume(100);
  player.PlaySlot(5, false);
  player.PlaySlot(0, false);  // the refused ones stay silent
  EXPECT_NEAR(Peak(capture_->Take(200)), 8000, 100);
}

TEST_F(MixerTest, MusicRestartsAtItsEnd) {
  const std::string wav = dir_ / "music.wav";
  WriteWav16(wav, Sine(0.15, 4000));
  MixerMusic out;
  TBackgroundMusic music(out, 100);
  ASSERT_TRUE(music.PlayMusic(wav));
  for (int i = 0; i < 300 && music.Restarts() < 3; ++i) {
    std::this_thread::sleep_for(10ms);
    music.Poll();  // as the frame loop does
  }
  EXPECT_GE(music.Restarts(), 3);
  EXPECT_TRUE(music.Playing());
  EXPECT_TRUE(Mix_PlayingMusic());
  capture_->Clear();
  EXPECT_NEAR(Peak(capture_->Take(100)), 4000, 100);  // at the same volume
  music.Stop();
  EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(MixerTest, MidiPlaysThroughTheGeneralMidiSoundfont) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows plays MIDI through its own synthesizer, outside the mixer";
#endif
  const char* fonts = Mix_GetSoundFonts();
  ASSERT_NE(fonts, nullptr) << "no soundfont (fluid-soundfont-gm)";
  const std::string mid = dir_ / "tune.mid";
  test::WriteFile(mid, MidiFile({{0, 500, 60, 100}}, 0));
  MixerMusic out;
  TBackgroundMusic music(out, 100);
  ASSERT_TRUE(music.PlayMusic(mid));
  out.WaitLoaded();  // the soundfont takes a while
  capture_->Clear();
  EXPECT_GT(Peak(capture_->Take(400)), 500);
}

TEST_F(MixerTest, MusicThatCannotBeOpenedLeavesTheShowSilent) {
  test::WriteFile(dir_ / "bad.ogg", "OggS but not really");
  MixerMusic out;
  TBackgroundMusic music(out, 100);
  // Found, so started; the load then fails on its own thread: silence.
  music.PlayMusic(dir_ / "bad.ogg");
  out.WaitLoaded();
  EXPECT_FALSE(Mix_PlayingMusic());
  EXPECT_FALSE(music.PlayMusic(dir_ / "music"));  // the header named no file
  EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(MixerTest, WithoutAllOutputsOnlySlotZeroPlaysOnTheVoice) {
  const std::string wav = dir_ / "a.wav";
  WriteWav16(wav, Sine(0.3, 8000));
  MixerOutputs outputs(4);
  {
    TSoundEffect player(outputs);
    EXPECT_EQ(player.Mode(), smFallback);
    player.AddSound(wav);
    player.AddSound(wav);
    player.PlaySlot(1, false);
    EXPECT_FALSE(Mix_Playing(1));
    player.PlaySlot(0, true);
  }  // destroyed while the voice loops: stopped cleanly
  EXPECT_FALSE(Mix_Playing(-1));
}

}  // namespace
}  // namespace qv
