#pragma once
// What the sound-effect player needs of the platform: up to eight mixed
// outputs, each holding one loaded sound, and a single unmixed voice for when
// the outputs can't be had. The mixer implementation lives in platform/sound;
// tests use fakes.
#include <string>

namespace qv {

class SoundOutputs {
 public:
  virtual ~SoundOutputs() = default;
  // Opens output `index`; false when it can't be opened.
  virtual bool OpenOutput(int index) = 0;
  virtual void ReleaseOutput(int index) = 0;
  // Loads a sound file into the output, replacing what it held. Throws
  // std::runtime_error for a file that can't be loaded.
  virtual void Load(int index, const std::string& path) = 0;
  // Plays what the output holds from its start, at `mixVolume` (0..128),
  // once or looping. A sound still playing on that output is cut off.
  virtual void Play(int index, int mixVolume, bool loop) = 0;
  virtual void Stop(int index) = 0;
  // The unmixed voice: plays a file by path at its own volume, never a
  // substitute sound; silent when the file or the device can't be had.
  virtual void VoicePlay(const std::string& path, bool loop) = 0;
  virtual void VoiceStop() = 0;
};

}  // namespace qv
