#include "platform/sound/MusicCapture.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "platform/Round.h"
#include "platform/sound/MixerDevice.h"
#include "platform/sound/SoundFileLimit.h"

namespace qv {

namespace {

struct Catch {
  std::mutex m;
  std::condition_variable done;
  std::vector<int16_t> samples;
  size_t want = 0;
  bool recording = false;
};

// On the mixer's thread, after each buffer. The music starts at a buffer's
// start (playing it takes the mixer's lock), so the first buffer that has
// music holds it from its first sample.
void SDLCALL Hook(void* self, Uint8* stream, int len) {
  auto* c = static_cast<Catch*>(self);
  const bool playing = Mix_PlayingMusic();  // before our lock: the mixer's lock comes first
  std::lock_guard<std::mutex> l(c->m);
  if (!c->recording) {
    if (!playing) return;
    c->recording = true;
  }
  if (c->samples.size() >= c->want) return;
  const auto* s = reinterpret_cast<const int16_t*>(stream);
  const size_t n = std::min(size_t(len) / 2, c->want - c->samples.size());
  c->samples.insert(c->samples.end(), s, s + n);
  if (c->samples.size() >= c->want) c->done.notify_all();
}

}  // namespace

std::vector<int16_t> CaptureMusic(const std::string& path, int32_t percent, uint32_t ms) {
  CheckSoundFile(path, kMaxMusicFileBytes);
  if (SDL_WasInit(SDL_INIT_AUDIO)) throw std::runtime_error("audio already in use");
  SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
  SDL_setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  SDL_setenv("SDL_DISKAUDIODELAY", "0", 1);
  // The disk driver warns on every open that it is the disk driver.
  const SDL_LogPriority priority = SDL_LogGetPriority(SDL_LOG_CATEGORY_AUDIO);
  SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
  const bool open = MixerDevice::Acquire();
  SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, priority);
  if (!open) throw std::runtime_error("no sound mixer: " + std::string(SDL_GetError()));
  Catch c;
  c.want = size_t(uint64_t{ms} * MixerDevice::kRate / 1000) * MixerDevice::kChannels;
  c.samples.reserve(c.want);
  Mix_Music* music = Mix_LoadMUS(path.c_str());
  std::string error = music ? "" : path + ": " + Mix_GetError();
  if (music) {
    Mix_SetPostMix(&Hook, &c);
    const int device = static_cast<int>(std::clamp<int64_t>(int64_t{percent} * 10, 0, 1000));
    Mix_VolumeMusic(static_cast<int>(Round(device * 128 / 1000.0)));
    if (Mix_PlayMusic(music, -1) != 0) {
      error = path + ": " + Mix_GetError();
    } else {
      // Decoding runs far faster than real time; music that stops ends it.
      for (;;) {
        {
          std::unique_lock<std::mutex> l(c.m);
          if (c.done.wait_for(l, std::chrono::milliseconds(100),
                              [&] { return c.samples.size() >= c.want; }))
            break;
        }
        if (!Mix_PlayingMusic()) break;
      }
    }
    Mix_HaltMusic();
    Mix_SetPostMix(nullptr, nullptr);
    Mix_FreeMusic(music);
  }
  MixerDevice::Release();
  if (!error.empty()) throw std::runtime_error(error);
  std::lock_guard<std::mutex> l(c.m);
  c.samples.resize(c.want, 0);
  return std::move(c.samples);
}

}  // namespace qv
