#include "platform/sound/MixerMusic.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/Round.h"
#include "platform/sound/MixerDevice.h"
#include "platform/sound/SoundFileLimit.h"

namespace qv {

namespace {

// The mixer has one music stream, so one pair of flags serves.
std::atomic<bool> gFinished{false};
std::atomic<bool> gNotify{false};

void SDLCALL MusicFinished() {
  gFinished.store(true);
  gNotify.store(true);
}

}  // namespace

MixerMusic::MixerMusic() {
  mixer_ = MixerDevice::Acquire();
  if (mixer_) Mix_HookMusicFinished(&MusicFinished);
}

MixerMusic::~MixerMusic() {
  Close();
  Free();
  if (mixer_) {
    Mix_HookMusicFinished(nullptr);
    MixerDevice::Release();
  }
}

// Reopening the file that was open last reuses what was loaded: a MIDI file
// loads its soundfont anew, which would stall the frame at every restart.
void MixerMusic::Open(const std::string& path) {
  Close();
  if (!mixer_) throw std::runtime_error("no audio device");
  if (music_ && path == path_) return;
  Free();
  CheckSoundFile(path, kMaxMusicFileBytes);
  music_ = Mix_LoadMUS(path.c_str());
  if (!music_) throw std::runtime_error(path + ": " + Mix_GetError());
  path_ = path;
}

void MixerMusic::Close() {
  if (!music_) return;
  Mix_HaltMusic();  // calls the finished hook; the notice is dropped below
  gFinished.store(false);
  gNotify.store(false);
}

void MixerMusic::Free() {
  if (music_) Mix_FreeMusic(music_);
  music_ = nullptr;
  path_.clear();
}

void MixerMusic::SetVolume(int deviceVolume) {
  if (!mixer_) throw std::runtime_error("no audio device");
  Mix_VolumeMusic(static_cast<int>(Round(std::clamp(deviceVolume, 0, 1000) * 128 / 1000.0)));
}

void MixerMusic::Play() {
  if (!music_) throw std::runtime_error("no music open");
  gFinished.store(false);
  gNotify.store(false);
  if (Mix_PlayMusic(music_, 1) != 0) throw std::runtime_error(Mix_GetError());
}

bool MixerMusic::AtEnd() const { return music_ && gFinished.load() && !Mix_PlayingMusic(); }

bool MixerMusic::TakeNotify() { return gNotify.exchange(false); }

}  // namespace qv
