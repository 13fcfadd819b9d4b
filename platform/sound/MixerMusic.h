#pragma once
// The background music on SDL2_mixer's music stream: WAV, OGG, MP3 and MIDI
// (through the General MIDI soundfont). The end of the music is noted on the
// mixer's thread and handed to the window's thread by TakeNotify.
#include <string>

#include "platform/MusicOutput.h"

struct _Mix_Music;

namespace qv {

class MixerMusic final : public MusicOutput {
 public:
  MixerMusic();
  ~MixerMusic() override;
  MixerMusic(const MixerMusic&) = delete;
  MixerMusic& operator=(const MixerMusic&) = delete;

  void Open(const std::string& path) override;
  void Close() override;
  void SetVolume(int deviceVolume) override;
  void Play() override;
  bool AtEnd() const override;
  bool TakeNotify() override;

  bool HasMixer() const { return mixer_; }

 private:
  void Free();

  bool mixer_ = false;
  _Mix_Music* music_ = nullptr;
  std::string path_;
};

}  // namespace qv
