// The saver window with sound: the player, the timetable and the music
// start with the show, a bad sound silences only its own slot, and closing
// stops them all. SDL's dummy video and audio drivers.
#include <gtest/gtest.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/WavFile.h"
#include "saver/FStndAlneScr.h"
#include "sound/uBackgroundMusic.h"
#include "sound/uSoundEffect.h"
#include "support/TempDir.h"
#include "support/SaverScene.h"

namespace qv {
namespace {

// Writes the samples as a 16-bit WAV file at the scratch path and reads the whole file back; each
// call overwrites the same scratch file.
std::vector<uint8_t> Bytes(const WavData& wav, const std::string& scratch) {
  WriteWav16(scratch, wav);
  std::ifstream f(scratch, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(SaverSound, ShowStartsSoundAndMusicAndCloseStopsThem) {
  // The last argument 0 keeps an audio driver already set in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  test::TempDir dir;
  std::string runtime = dir / "run";
  // mkdir fails if the folder is already there, so each run starts from an empty runtime folder.
  ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
  runtime += "/";
  WavData tone;
  // Two times 44100 samples, all 3000, so the tone is audible rather than silent.
  tone.Samples.assign(2 * 44100, 3000);
  ProjectDescription p = test::SplitScene();
  p.Sounds[0] = TSoundParam{"C:\\Sounds\\hum.wav", 0, 0, 0};
  p.Sounds[1] = TSoundParam{"bad.wav", 2, 0, 0};
  p.Sounds[2] = TSoundParam{"tick.WAV", 2, 0, 0};
  std::vector<ContainerEntry> entries;
  entries.push_back({"project.qvp", ProjectWriter::Write(p)});
  entries.push_back({"sound0.wav", Bytes(tone, dir / "scratch.wav")});
  // Only six bytes, so slot 1 cannot be read as a sound; the check expects its timer disabled and
  // its channel idle.
  entries.push_back({"sound1.wav", {'R', 'I', 'F', 'F', 0, 0}});  // truncated
  entries.push_back({"sound2.WAV", Bytes(tone, dir / "scratch.wav")});
  entries.push_back({"music.wav", Bytes(tone, dir / "scratch.wav")});
  HeaderValues header;
  header.Music = true;
  header.MusicFile = "theme.wav";
  header.SoundVolume = 50;
  const std::string player = dir / "player";
  test::WriteFile(player, "stand-in player");
  const std::string program = dir / "Sound.scr";
  ContainerWriter::WriteSaver(player, entries, header, program);

  TSaverOptions o;
  o.ProgramFile = program;
  o.RuntimeFolder = runtime;
  // The run ends after eight frames, so the check at frame 5 happens while everything still plays.
  o.MaxFrames = 8;
  TfmStndAlneScr* show = nullptr;
  bool checked = false;
  o.AfterFrame = [&](int frame) {
    if (frame != 5) return;
    const TSoundEffect* player = show->SoundPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Mode(), smOutputs);
    EXPECT_EQ(player->Volume(), 50);
    EXPECT_EQ(player->SlotCount(), 3);
    EXPECT_TRUE(show->SoundSchedule().Timer(0).Started);
    EXPECT_FALSE(show->SoundSchedule().Timer(1).Enabled);
    EXPECT_TRUE(show->SoundSchedule().Timer(2).Enabled);
    // Mixer channel numbers match the sound slots.
    EXPECT_TRUE(Mix_Playing(0));   // looping
    EXPECT_FALSE(Mix_Playing(1));  // silent: not a sound
    EXPECT_TRUE(Mix_Playing(2));   // every frame
    ASSERT_NE(show->Music(), nullptr);
    EXPECT_TRUE(show->Music()->Playing());
    checked = true;
  };
  TfmStndAlneScr form(o);
  // Set before Run, because the callback reads the form through this pointer.
  show = &form;
  EXPECT_EQ(form.Run(), 0);
  EXPECT_TRUE(checked);
  // After Run returns, the player and the music are gone.
  EXPECT_EQ(form.SoundPlayer(), nullptr);
  EXPECT_EQ(form.Music(), nullptr);
}

}  // namespace
}  // namespace qv
