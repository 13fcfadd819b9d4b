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
  WaitLoaded();
  Free();
  if (mixer_) {
    Mix_HookMusicFinished(nullptr);
    MixerDevice::Release();
  }
}

// Reopening the file that was open last reuses what was loaded, so the
// music's restart at its end costs no load.
void MixerMusic::Open(const std::string& path) {
  Close();
  if (!mixer_) throw std::runtime_error("no audio device");
  if (path == path_) {
    std::lock_guard<std::mutex> l(m_);
    if (music_ || loading_) return;
  }
  WaitLoaded();
  Free();
  CheckSoundFile(path, kMaxMusicFileBytes);
  path_ = path;
  {
    std::lock_guard<std::mutex> l(m_);
    loading_ = true;
    failed_ = false;
  }
  loader_ = std::thread([this, path] {
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    std::lock_guard<std::mutex> l(m_);
    music_ = music;
    failed_ = !music;
    loading_ = false;
    if (music_ && wantPlay_) StartLocked();
  });
}

void MixerMusic::WaitLoaded() {
  if (loader_.joinable()) loader_.join();
}

void MixerMusic::Close() {
  std::lock_guard<std::mutex> l(m_);
  wantPlay_ = false;
  if (!music_) return;
  Mix_HaltMusic();  // calls the finished hook; the notice is dropped below
  gFinished.store(false);
  gNotify.store(false);
}

void MixerMusic::Free() {
  std::lock_guard<std::mutex> l(m_);
  if (music_) Mix_FreeMusic(music_);
  music_ = nullptr;
  failed_ = false;
  path_.clear();
}

void MixerMusic::SetVolume(int deviceVolume) {
  if (!mixer_) throw std::runtime_error("no audio device");
  std::lock_guard<std::mutex> l(m_);
  volume_ = static_cast<int>(Round(std::clamp(deviceVolume, 0, 1000) * 128 / 1000.0));
  Mix_VolumeMusic(volume_);
}

void MixerMusic::Play() {
  std::lock_guard<std::mutex> l(m_);
  if (failed_ || (!music_ && !loading_)) throw std::runtime_error("no music open");
  wantPlay_ = true;
  if (music_) StartLocked();
}

void MixerMusic::StartLocked() {
  wantPlay_ = false;
  gFinished.store(false);
  gNotify.store(false);
  Mix_VolumeMusic(volume_);
  Mix_PlayMusic(music_, 1);  // a refusal leaves the music off
}

bool MixerMusic::AtEnd() const {
  std::lock_guard<std::mutex> l(m_);
  return music_ && gFinished.load() && !Mix_PlayingMusic();
}

bool MixerMusic::TakeNotify() { return gNotify.exchange(false); }

}  // namespace qv
