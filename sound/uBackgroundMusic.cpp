/*
 * Keeps one music file looping: Poll, called each frame, takes the output's notice, and
 * MediaPlayerNotify reopens the stored path once the output reports its end.
 */
#include "sound/uBackgroundMusic.h"

#include "platform/MusicOutput.h"
#include "sound/uSoundEffect.h"

namespace qv {

bool TBackgroundMusic::PlayMusic(const std::string& path) {
  path_ = path;
  // playing_ becomes true only after Play returns, so a throw at any step leaves it false.
  playing_ = false;
  try {
    output_.Open(path);
    SetMusicVolume(output_, volume_);
    output_.Play();
    playing_ = true;
  } catch (...) {
    return false;
  }
  return true;
}

void TBackgroundMusic::MediaPlayerNotify() {
  try {
    if (!playing_ || !output_.AtEnd()) return;
    output_.Close();
    playing_ = false;
    // Only a replay that succeeds is counted as a restart.
    if (PlayMusic(path_)) ++restarts_;
  } catch (...) {
    playing_ = false;
  }
}

void TBackgroundMusic::Poll() {
  bool notified = false;
  try {
    notified = output_.TakeNotify();
  } catch (...) {
  }
  if (notified) MediaPlayerNotify();
}

void TBackgroundMusic::Stop() {
  playing_ = false;
  try {
    output_.Close();
  } catch (...) {
  }
}

}  // namespace qv
