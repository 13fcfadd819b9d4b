/*
 * Maps each sound output to one SDL2_mixer channel holding one loaded chunk, and shares the
 * process's mixer through MixerDevice's counted Acquire and Release. Loading checks both the file
 * size and the decoded length. Asking for the voice gives up this object's mixer for good and
 * hands playback to FallbackVoice.
 */
#include "platform/sound/MixerOutputs.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <stdexcept>

#include "platform/sound/MixerDevice.h"
#include "platform/sound/SoundFileLimit.h"

namespace qv {

MixerOutputs::MixerOutputs(int channels) : channels_(std::clamp(channels, 0, 8)) {
  mixer_ = MixerDevice::Acquire();
  // Outputs never exceed the mixer's channel count, e.g. asking for 8 when 6 are allocated gives
  // 6.
  if (mixer_) channels_ = std::min(channels_, MixerDevice::MixChannels());
}

MixerOutputs::~MixerOutputs() {
  // The chunks are freed while the mixer is still open, before Release.
  for (int i = 0; i < 8; ++i) FreeChunk(i);
  voice_.Stop();
  if (mixer_) MixerDevice::Release();
}

bool MixerOutputs::OpenOutput(int index) { return mixer_ && index >= 0 && index < channels_; }

void MixerOutputs::ReleaseOutput(int index) { FreeChunk(index); }

void MixerOutputs::FreeChunk(int index) {
  if (index < 0 || index >= 8 || !chunks_[index]) return;
  Mix_HaltChannel(index);  // the chunk must not be mixed once freed
  Mix_FreeChunk(chunks_[index]);
  chunks_[index] = nullptr;
}

void MixerOutputs::Load(int index, const std::string& path) {
  if (!OpenOutput(index)) throw std::runtime_error("sound output not open");
  FreeChunk(index);
  CheckSoundFile(path, kMaxSoundFileBytes);
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) throw std::runtime_error(path + ": not a sound the mixer can play (" +
                                       Mix_GetError() + ")");
  // The decoded length is checked on its own, apart from the file size, since a small compressed
  // file can decode to many samples.
  if (chunk->alen > kMaxDecodedSoundBytes) {
    Mix_FreeChunk(chunk);
    throw std::runtime_error(path + ": longer than " +
                             std::to_string(kMaxDecodedSoundBytes >> 20) + " MiB of samples");
  }
  chunks_[index] = chunk;
}

void MixerOutputs::Play(int index, int mixVolume, bool loop) {
  if (!OpenOutput(index)) throw std::runtime_error("sound output not open");
  if (!chunks_[index]) return;  // a sound that failed to load stays silent
  Mix_Volume(index, std::clamp(mixVolume, 0, MIX_MAX_VOLUME));
  // A loop count of -1 repeats until the channel is halted; 0 plays once.
  if (Mix_PlayChannel(index, chunks_[index], loop ? -1 : 0) < 0)
    throw std::runtime_error(Mix_GetError());
}

void MixerOutputs::Stop(int index) {
  if (OpenOutput(index)) Mix_HaltChannel(index);
}

void MixerOutputs::VoicePlay(const std::string& path, bool loop) {
  // The voice is unmixed: this player gives up its share of the mixer first.
  if (mixer_) {
    // With mixer_ false and channels_ zero, OpenOutput refuses every index afterwards, so later
    // calls to Load and Play throw.
    for (int i = 0; i < 8; ++i) FreeChunk(i);
    MixerDevice::Release();
    mixer_ = false;
    channels_ = 0;
  }
  voice_.Play(path, loop);
}

void MixerOutputs::VoiceStop() { voice_.Stop(); }

}  // namespace qv
