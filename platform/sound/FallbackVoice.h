#pragma once
// One unmixed voice on a plain SDL audio device: a wave file played at its
// own format and volume, once or looping. Used when the mixer's outputs
// can't be had; silent, and quiet about it, when no device opens at all.
#include <SDL.h>

#include <string>
#include <vector>

namespace qv {

class FallbackVoice {
 public:
  FallbackVoice() = default;
  ~FallbackVoice() { Stop(); }
  FallbackVoice(const FallbackVoice&) = delete;
  FallbackVoice& operator=(const FallbackVoice&) = delete;

  // Stops what plays, then plays `path` without waiting. A file that can't
  // be played gives silence, never another sound.
  void Play(const std::string& path, bool loop);
  void Stop();
  bool Active() const { return device_ != 0; }

 private:
  static void SDLCALL Fill(void* self, Uint8* stream, int len);

  SDL_AudioDeviceID device_ = 0;
  bool audioInit_ = false;
  std::vector<Uint8> data_;
  size_t pos_ = 0;   // guarded by the device's lock
  bool loop_ = false;
  Uint8 silence_ = 0;
};

}  // namespace qv
