#pragma once
// The background music on SDL2_mixer's music stream: WAV, OGG, MP3 and MIDI
// (through the General MIDI soundfont). A file is loaded on a thread of its
// own, since a MIDI file brings a soundfont of a hundred megabytes with it,
// and plays as soon as it is loaded; the frames go on meanwhile. The end of
// the music is noted on the mixer's thread and handed to the window's thread
// by TakeNotify.
#include <mutex>
#include <string>
#include <thread>

#include "platform/MusicOutput.h"

struct _Mix_Music;

namespace qv {

class MixerMusic final : public MusicOutput {
 public:
  MixerMusic();
  ~MixerMusic() override;
  MixerMusic(const MixerMusic&) = delete;
  MixerMusic& operator=(const MixerMusic&) = delete;

  // Throws at once for a missing or oversized file; a file the mixer can't
  // read turns up later, as silence.
  void Open(const std::string& path) override;
  void Close() override;
  void SetVolume(int deviceVolume) override;
  void Play() override;
  bool AtEnd() const override;
  bool TakeNotify() override;

  bool HasMixer() const { return mixer_; }
  // Waits for a load in progress (checks).
  void WaitLoaded();

 private:
  void StartLocked();
  void Free();

  bool mixer_ = false;
  std::string path_;
  std::thread loader_;
  mutable std::mutex m_;
  _Mix_Music* music_ = nullptr;  // guarded by m_, as are the flags below
  bool loading_ = false;
  bool failed_ = false;
  bool wantPlay_ = false;
  int volume_ = 128;
};

}  // namespace qv
