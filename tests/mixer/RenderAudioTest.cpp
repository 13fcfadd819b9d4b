// qvtool render --audio on a small saver whose sounds are plain levels, so
// that every sample of the output can be told from its sources.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "package/ScenePacker.h"
#include "platform/PngEncoder.h"
#include "platform/WavFile.h"
#include "support/TempDir.h"

namespace qv {
namespace {

// A constant level per side, `ms` long, at the mixer's own format.
WavData Level(int left, int right, int ms) {
  WavData w;
  for (int i = 0; i < 44100 * ms / 1000; ++i) {
    w.Samples.push_back(static_cast<int16_t>(left));
    w.Samples.push_back(static_cast<int16_t>(right));
  }
  return w;
}

class RenderAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(std::string(QV_BINARY_DIR) + "/qvtool"))
      GTEST_SKIP() << "qvtool not built";
    Surface32 bg;
    bg.SetSize(64, 48, 0xFF336699);
    PngEncoder::Save(bg, dir_ / "bg.png");
    WriteWav16(dir_ / "hum.wav", Level(1000, 0, 700));   // left, looping
    WriteWav16(dir_ / "tick.wav", Level(0, 3000, 50));    // right, every second
    WriteWav16(dir_ / "tune.wav", Level(400, 400, 300));  // the music, half volume
    test::WriteFile(dir_ / "player", "player image");
    test::WriteFile(dir_ / "scene.ini",
                    "[Scene]\nTitle=T\nBackground=bg.png\n"
                    "[Sound0]\nFile=hum.wav\nPlayMode=0\n"
                    "[Sound1]\nFile=none.wav\nPlayMode=2\nMinDelay=0\n"
                    "[Sound2]\nFile=tick.wav\nPlayMode=2\nMinDelay=1\n"
                    "[Music]\nFile=tune.wav\nMusicVolume=50\nSoundVolume=100\n");
  }
  int Qvtool(const std::string& args) {
    const std::string cmd = "SDL_AUDIODRIVER=dummy " + std::string(QV_BINARY_DIR) + "/qvtool " +
                            args + " >" + (dir_ / "out.txt") + " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  test::TempDir dir_;
};

TEST_F(RenderAudioTest, HoldsTheTimetableAndTheMusicAtTheirTimes) {
  test::WriteFile(dir_ / "none.wav", "");  // packed, but not a sound
  ASSERT_EQ(Qvtool("pack " + (dir_ / "scene.ini") + " -o " + (dir_ / "t.scr") + " --player " +
                   (dir_ / "player")),
            0);
  const std::string render = "render " + (dir_ / "t.scr") + " --frames 100 --dt 32 --out " +
                             (dir_ / "f.png") + " --audio ";
  ASSERT_EQ(Qvtool(render + (dir_ / "a.wav")), 0);
  ASSERT_EQ(Qvtool(render + (dir_ / "b.wav")), 0);
  const WavData wav = ReadWav16(dir_ / "a.wav");
  EXPECT_EQ(wav.Samples, ReadWav16(dir_ / "b.wav").Samples);  // same command, same samples
  ASSERT_EQ(wav.Rate, 44100);
  ASSERT_EQ(wav.Samples.size(), 2u * 44100 * 3200 / 1000);

  // The music at 64/128 on both sides all through (restarted at its end),
  // the hum looping on the left from the start, and the tick on the right
  // at the first frame one whole second after the last: frames 32, 64, 96.
  const int music = 400 * 64 / 128;
  int wrong = 0;
  for (size_t f = 0; f < wav.Samples.size() / 2; ++f) {
    const double ms = static_cast<double>(f) * 1000.0 / 44100;
    bool tick = false;
    for (size_t at : {1024, 2048, 3072}) tick |= f >= at * 441 / 10 && f < at * 441 / 10 + 2205;
    const int left = music + 1000, right = music + (tick ? 3000 : 0);
    if (wav.Samples[2 * f] != left || wav.Samples[2 * f + 1] != right) {
      if (++wrong < 5) ADD_FAILURE() << "at " << ms << " ms: " << wav.Samples[2 * f] << ", " << wav.Samples[2 * f + 1];
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(RenderAudioTest, SaysWhichSoundStaysSilentAndWhy) {
  test::WriteFile(dir_ / "none.wav", "not a sound at all");
  ASSERT_EQ(Qvtool("pack " + (dir_ / "scene.ini") + " -o " + (dir_ / "t.scr") + " --player " +
                   (dir_ / "player")),
            0);
  ASSERT_EQ(Qvtool("render " + (dir_ / "t.scr") + " --frames 10 --out " + (dir_ / "f.png") +
                   " --audio " + (dir_ / "a.wav")),
            0);
  std::ifstream f(dir_ / "out.txt");
  const std::string out((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(out.find("sound 1: "), std::string::npos) << out;
  EXPECT_NE(out.find("sound1.wav: not a sound the mixer can play"), std::string::npos) << out;
  EXPECT_EQ(out.find("sound 0"), std::string::npos) << out;
  EXPECT_NE(Qvtool("render " + (dir_ / "t.scr") + " --frames 100000 --out " + (dir_ / "f.png") +
                   " --audio " + (dir_ / "a.wav")),
            0);
}

}  // namespace
}  // namespace qv
