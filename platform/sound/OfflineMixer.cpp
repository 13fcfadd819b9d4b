#include "platform/sound/OfflineMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <stdexcept>

#include "platform/Clock.h"
#include "platform/Round.h"
#include "platform/sound/MixerDevice.h"
#include "platform/sound/SoundFileLimit.h"

namespace qv {

namespace {

// Decodes a file as the player's outputs load it: the device's own format,
// the same size caps.
std::vector<int16_t> Decode(const std::string& path, uint64_t fileCap) {
  CheckSoundFile(path, fileCap);
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) throw std::runtime_error(path + ": not a sound the mixer can play (" +
                                       Mix_GetError() + ")");
  if (chunk->alen > kMaxDecodedSoundBytes) {
    Mix_FreeChunk(chunk);
    throw std::runtime_error(path + ": longer than " +
                             std::to_string(kMaxDecodedSoundBytes >> 20) + " MiB of samples");
  }
  const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
  std::vector<int16_t> out(s, s + chunk->alen / 2);
  out.resize(out.size() & ~size_t{1});  // whole stereo frames
  Mix_FreeChunk(chunk);
  return out;
}

}  // namespace

OfflineMixer::OfflineMixer(const Clock& clock) : clock_(clock) {
  // Nothing is to be heard: the device is the silent one.
  if (!SDL_WasInit(SDL_INIT_AUDIO)) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  mixer_ = MixerDevice::Acquire();
}

OfflineMixer::~OfflineMixer() {
  if (mixer_) MixerDevice::Release();
}

bool OfflineMixer::OpenOutput(int index) { return mixer_ && index >= 0 && index < 8; }

uint64_t OfflineMixer::Now() const { return uint64_t{clock_.Ticks()} * kRate / 1000; }

void OfflineMixer::Load(int index, const std::string& path) {
  if (!OpenOutput(index)) throw std::runtime_error("sound output not open");
  sounds_[index].clear();
  errors_[index].clear();
  try {
    sounds_[index] = Decode(path, kMaxSoundFileBytes);
  } catch (const std::exception& e) {
    errors_[index] = e.what();
    throw;
  }
}

void OfflineMixer::Play(int index, int mixVolume, bool loop) {
  if (!OpenOutput(index)) throw std::runtime_error("sound output not open");
  if (sounds_[index].empty()) return;
  events_[index].push_back({Now(), std::clamp(mixVolume, 0, MIX_MAX_VOLUME), loop});
  ++plays_;
}

void OfflineMixer::Stop(int index) {
  if (OpenOutput(index)) events_[index].push_back({Now(), -1, false});
}

void OfflineMixer::SetMusic(const std::string& path, int32_t percent) {
  if (!mixer_) throw std::runtime_error("no mixer");
  music_ = Decode(path, kMaxMusicFileBytes);
  // The music player's 0..1000 device scale, as the live music sets it.
  const int device = static_cast<int>(std::clamp<int64_t>(int64_t{percent} * 10, 0, 1000));
  musicVolume_ = static_cast<int>(Round(device * 128 / 1000.0));
}

// Adds data (from its start at `from`) into out[from..to), scaled and
// clipped as the mixer does it.
void OfflineMixer::MixVoice(std::vector<int16_t>& out, const Samples& data, uint64_t from,
                            uint64_t to, int volume, bool loop) {
  const uint64_t frames = data.size() / 2;
  if (frames == 0) return;
  to = std::min<uint64_t>(to, out.size() / 2);
  for (uint64_t f = from, k = 0; f < to; ++f, ++k) {
    if (k == frames) {
      if (!loop) return;
      k = 0;
    }
    for (int c = 0; c < 2; ++c) {
      int16_t& d = out[2 * f + c];
      const int v = d + data[2 * k + c] * volume / MIX_MAX_VOLUME;
      d = static_cast<int16_t>(std::clamp(v, -32768, 32767));
    }
  }
}

std::vector<int16_t> OfflineMixer::Mix(uint32_t ms) const {
  const uint64_t total = uint64_t{ms} * kRate / 1000;
  std::vector<int16_t> out(total * 2, 0);
  if (!music_.empty()) MixVoice(out, music_, 0, total, musicVolume_, true);
  for (const auto& events : events_) {
    for (size_t i = 0; i < events.size(); ++i) {
      const Event& e = events[i];
      if (e.Volume < 0) continue;
      // A play lasts until the next play or stop of the same output.
      const uint64_t end = i + 1 < events.size() ? events[i + 1].Sample : total;
      MixVoice(out, sounds_[&events - events_.data()], e.Sample, end, e.Volume, e.Loop);
    }
  }
  return out;
}

}  // namespace qv
