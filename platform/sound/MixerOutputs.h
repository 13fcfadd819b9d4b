#pragma once
// The sound-effect outputs on SDL2_mixer: output i is mixing channel i and
// holds one chunk, loaded once. The unmixed fallback voice is a plain SDL
// audio device of its own.
#include <array>
#include <memory>

#include "platform/SoundOutputs.h"
#include "platform/sound/FallbackVoice.h"

struct Mix_Chunk;

namespace qv {

class MixerOutputs final : public SoundOutputs {
 public:
  // `channels` limits how many outputs may open (checks of the fallback);
  // the mixer itself has eight.
  explicit MixerOutputs(int channels = 8);
  ~MixerOutputs() override;
  MixerOutputs(const MixerOutputs&) = delete;
  MixerOutputs& operator=(const MixerOutputs&) = delete;

  bool OpenOutput(int index) override;
  void ReleaseOutput(int index) override;
  void Load(int index, const std::string& path) override;
  void Play(int index, int mixVolume, bool loop) override;
  void Stop(int index) override;
  void VoicePlay(const std::string& path, bool loop) override;
  void VoiceStop() override;

  bool HasMixer() const { return mixer_; }

 private:
  void FreeChunk(int index);

  bool mixer_ = false;
  int channels_;
  std::array<Mix_Chunk*, 8> chunks_{};
  FallbackVoice voice_;
};

}  // namespace qv
