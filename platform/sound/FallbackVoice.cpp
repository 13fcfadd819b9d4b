/*
 * Plays a WAV file on its own SDL audio device. Play decodes the whole file into memory and opens
 * a device in the file's own format, and SDL's callback Fill copies from that memory. Stop closes
 * whatever Play opened.
 */
#include "platform/sound/FallbackVoice.h"

#include <algorithm>
#include <cstring>

#include "platform/sound/SoundFileLimit.h"

namespace qv {

void FallbackVoice::Play(const std::string& path, bool loop) {
  Stop();
  // Any exception from the size check means silence: Play returns with nothing opened.
  try {
    CheckSoundFile(path, kMaxSoundFileBytes);
  } catch (...) {
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  audioInit_ = true;
  SDL_AudioSpec audio{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &audio, &buf, &len)) return;
  data_.assign(buf, buf + len);
  SDL_FreeWAV(buf);
  if (data_.empty()) return;
  pos_ = 0;
  loop_ = loop;
  silence_ = audio.silence;
  audio.callback = &FallbackVoice::Fill;
  audio.userdata = this;
  audio.samples = 1024;
  // With no obtained spec, SDL converts from the file's format itself, so Fill can copy the bytes
  // unchanged.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &audio, nullptr, 0);
  if (device_ == 0) return;
  SDL_PauseAudioDevice(device_, 0);
}

void FallbackVoice::Stop() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioInit_ = false;
  data_.clear();
}

void SDLCALL FallbackVoice::Fill(void* self, Uint8* stream, int len) {
  auto* v = static_cast<FallbackVoice*>(self);
  size_t want = static_cast<size_t>(len);
  while (want > 0) {
    if (v->pos_ >= v->data_.size()) {
      if (!v->loop_) break;
      v->pos_ = 0;
    }
    const size_t n = std::min(want, v->data_.size() - v->pos_);
    std::memcpy(stream, v->data_.data() + v->pos_, n);
    stream += n;
    v->pos_ += n;
    want -= n;
  }
  // Past the end without looping, the rest of the buffer gets the format's silence value.
  if (want > 0) std::memset(stream, v->silence_, want);
}

}  // namespace qv
